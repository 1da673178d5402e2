/*
 * Checks the compiler that joins reference sources into one file of numbered entries, each a
 * header line followed by its text. Compile wraps one or two strings as A.vr and B.vr, so rules
 * that reach across sources can be tested. A refusal must give one error with its place and leave
 * the file empty; a warning goes to a separate list.
 */
#include <gtest/gtest.h>

#include "refer.h"

namespace {

refc::Result Compile(const std::string& a, const std::string& b = "") {
  std::vector<refc::Source> sources{{"A.vr", a}};
  // An empty b means there is no second source at all, so one-file cases don't get an empty B.vr.
  if (!b.empty()) sources.push_back({"B.vr", b});
  return refc::CompileRefer(sources);
}

TEST(ReferCompiler, HeadersAreRightAlignedNumberWidthHeight) {
  // Three fields of two cells each with no separator: " 7", "30", " 5".
  EXPECT_EQ(refc::HeaderLine(7, 30, 5), " 730 5");
  EXPECT_EQ(refc::HeaderLine(12, 8, 10), "12 810");
  refc::Result r = Compile(
      "% muistiinpanot\n"
      "@7\n"
      "Darwin: <i>On the Origin of Species</i>.\n"
      "Lontoo 1859.\n"
      "\n"
      "\n"
      "@12\n"
      "Mendel.\n",
      "@3\nMäärä\n");
  ASSERT_TRUE(r.errors.empty()) << r.errors[0].Text();
  // width counts cells, not the style codes; trailing empty lines go; files in the given order
  EXPECT_EQ(r.file,
            " 733 2\r\nDarwin: \x03On the Origin of Species\x02.\r\nLontoo 1859.\r\n"
            "12 7 1\r\nMendel.\r\n"
            " 3 5 1\r\nM\x84\x84r\x84\r\n");
  EXPECT_EQ(r.entries, 3);
}

TEST(ReferCompiler, Refusals) {
  struct Case {
    std::string a, b;
    std::string where;
    const char* message;
  };
  // Text lines that begin like the number of a later entry are refused, since they could be taken
  // for its header. The check crosses sources: "12. painos" in A.vr clashes with entry 12 in B.vr.
  // A duplicate is reported where it comes second and names the first place.
  const Case cases[] = {
      {"@1\n" + std::string(77, 'x') + "\n", "", "A.vr:2", "77 columns wide (at most 76)"},
      {"@1\n\n\n", "", "A.vr:1", "entry 1 has no text"},
      {"@1\nx\n@2\ny\n", "@1\nz\n", "B.vr:1", "entry 1 is already at A.vr:1"},
      {"@5\n 9 kertaa\n@9\nyhdeksän\n", "", "A.vr:2", "reads as number 9"},
      {"@5\n12. painos\n", "@12\nx\n", "A.vr:2", "reads as number 12"},
      {"@5\n7\n@7\nx\n", "", "A.vr:2", "reads as number 7"},
      {"@0\nx\n", "", "A.vr:1", "is not an entry number 1-99"},
      {"@1x\nx\n", "", "A.vr:1", "is not an entry number 1-99"},
      {"teksti\n@1\nx\n", "", "A.vr:1", "text before the first '@' entry"},
      {"@1\n{t:vlmr|x}\n", "", "A.vr:2", "holds no links"},
      {"@1\n<i>x\n", "", "A.vr:2", "<i> is not closed"},
  };
  for (const Case& c : cases) {
    refc::Result r = Compile(c.a, c.b);
    ASSERT_EQ(r.errors.size(), 1u) << c.a;
    EXPECT_EQ(r.errors[0].Text().substr(0, c.where.size()), c.where) << r.errors[0].Text();
    EXPECT_NE(r.errors[0].message.find(c.message), std::string::npos) << r.errors[0].message;
    EXPECT_TRUE(r.file.empty());
  }
  std::string tall = "@1\n";
  for (int i = 0; i < 23; ++i) tall += "rivi\n";
  refc::Result r = Compile(tall);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].message.find("23 lines (at most 22)"), std::string::npos);
}

TEST(ReferCompiler, ShadowingOnlyMattersForEntriesFurtherDown) {
  // "9 " reads as 0 and "09" as 9, but entry 9 comes first, so nothing is hidden
  EXPECT_TRUE(Compile("@9\nx\n@5\n09 kertaa\n9 kertaa\n").errors.empty());
  // The same "09" line now stands above entry 9, so it is refused.
  EXPECT_EQ(Compile("@5\n09 kertaa\n@9\nx\n").errors.size(), 1u);
}

TEST(ReferCompiler, WarnsPastTheWritersLimits) {
  // 61 columns is within the hard limit of 76, so the line draws a warning and no error.
  refc::Result r = Compile("@1\n" + std::string(61, 'x') + "\n");
  EXPECT_TRUE(r.errors.empty());
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0].line, 2);
}

}  // namespace
