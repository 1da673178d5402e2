#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/files.h"

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("velmora-files-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    DataDirectory = dir.string();
  }
  void TearDown() override {
    DataDirectory = ".";
    std::filesystem::remove_all(dir);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  static int ErrorOf(std::string_view name) {
    try {
      OpenDataFile(name);
    } catch (const RunError& e) {
      return e.code;
    }
    return 0;
  }
  std::filesystem::path dir;
};

TEST_F(FilesTest, NamesOnDisk) {
  Write("2el\xC3\xA4m\xC3\xA4", "utf8");  // "2elämä" in UTF-8 on disk
  Write("Mixed", "case");
  Write("vlmr", "plain");
  EXPECT_EQ(OpenDataFile("2el\x84m\x84").ReadLine(80), "utf8");
  EXPECT_EQ(OpenDataFile("2EL\x8EM\x8E").ReadLine(80), "utf8");  // DOS-style case fallback
  EXPECT_EQ(OpenDataFile("mIXED").ReadLine(80), "case");
  EXPECT_EQ(OpenDataFile("VLMR").ReadLine(80), "plain");
}

TEST_F(FilesTest, OnlyPlainNamesInsideTheDataDirectory) {
  Write("vlmr", "x");
  std::filesystem::create_directories(dir / "sub");
  Write("sub/page", "x");
  const char* refused[] = {"../vlmr", "/etc/pas", "sub/page", ".", "..", "", "a\\b", "../../et"};
  for (const char* name : refused) EXPECT_EQ(ErrorOf(name), 2) << name;
  EXPECT_EQ(ErrorOf(std::string_view("vl\0mr", 5)), 2);
  EXPECT_EQ(ErrorOf("nothere"), 2);
}

TEST_F(FilesTest, NonRegularFilesAreRefusedWithoutBlocking) {
  std::filesystem::create_directories(dir / "adir");
  ASSERT_EQ(::mkfifo((dir / "afifo").c_str(), 0600), 0);
  EXPECT_EQ(ErrorOf("adir"), 5);
  EXPECT_EQ(ErrorOf("afifo"), 5);  // would block forever if it were opened for reading
  EXPECT_EQ(ErrorOf("null"), 2);
  DataDirectory = "/dev";
  EXPECT_EQ(ErrorOf("null"), 5);
  DataDirectory = (dir / "missing").string();
  EXPECT_EQ(ErrorOf("vlmr"), 3);
}

TEST_F(FilesTest, TextLineRules) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\nb\r\n", {"a\nb"}},  // a lone LF is an ordinary byte
      {"a\r\n\x1A" "b\r\n", {"a"}},
      {"a\x1A" "b", {"a"}},
      {"", {}},
      {"\r\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"last", {"last"}},
      {"abcdefgh\r\nnext", {"abcd", "next"}},  // the rest of a long line is skipped
      {std::string("n\0l\r\n", 5), {std::string("n\0l", 3)}},
  };
  for (const auto& c : cases) {
    Write("t", c.bytes);
    DosFile f = OpenDataFile("t");
    std::vector<std::string> got;
    while (!f.TextEof() && got.size() < 10) got.push_back(f.ReadLine(4));
    std::vector<std::string> want;
    for (auto& l : c.lines) want.push_back(l.substr(0, 4));
    EXPECT_EQ(got, want) << "bytes: " << c.bytes;
  }
}

TEST_F(FilesTest, RecordsAndShortReads) {
  Write("tones", std::string("\xB8\x01\x00", 3));
  DosFile f = OpenDataFile("tones");
  uint8_t rec[2];
  EXPECT_FALSE(f.RecordEof());
  f.ReadBlock(rec, 2);
  EXPECT_EQ(rec[0] | rec[1] << 8, 440);
  EXPECT_FALSE(f.RecordEof());  // one byte left: not at the end
  try {
    f.ReadBlock(rec, 2);
    FAIL() << "read past the end";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, 100);
  }
  Write("big", std::string(40000, 'x'));
  DosFile g = OpenDataFile("big");
  std::vector<uint8_t> buf(38400);
  g.ReadBlock(buf.data(), buf.size());
  EXPECT_EQ(g.Position(), 38400u);
  EXPECT_EQ(g.Size(), 40000u);
}

}  // namespace
