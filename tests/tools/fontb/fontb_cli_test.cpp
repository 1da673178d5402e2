// velmora-fontb as make-data runs it: a source directory in, one font file out.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string Drawing(const std::string& pos, const std::string& row) {
  std::string text = "glyph " + pos + "\n";
  for (int i = 0; i < 16; ++i) text += row + "\n";
  return text;
}

// Gives each test its own directory, named by process and test. The sources lie in src, while the
// font, the preview and the captured messages go beside it.
class FontBuilderCli : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("fontb-cli-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "src");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the builder through the shell and returns its exit code, or -1 if it did not exit
  // normally. Paths in args must come quoted, as Src and Out give them. The redirect overwrites
  // the file, so Stderr shows the last run only.
  int Run(const std::string& args) {
    std::string command =
        std::string("\"") + FONTB_EXE + "\" " + args + " 2> \"" + (dir_ / "stderr").string() + "\"";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Src() const { return "\"" + (dir_ / "src").string() + "\""; }
  std::string Out() const { return "\"" + (dir_ / "out.fnt").string() + "\""; }
  std::string Stderr() const { return Read(dir_ / "stderr"); }

  fs::path dir_;
};

TEST_F(FontBuilderCli, ReadsGlyphSourcesInNameOrderAndWritesTheFont) {
  // b.glyphs comes after a.glyphs, so its drawing replaces a's derivation.
  Write(dir_ / "src" / "b.glyphs", Drawing("41", "##......"));
  // Written after b.glyphs, so that the order of creation differs from the order of names.
  Write(dir_ / "src" / "a.glyphs", "bold 41 from 41\n" + Drawing("FF", ".......#"));
  // This text holds no directive, so the build would fail if files without the .glyphs ending were
  // read.
  Write(dir_ / "src" / "notes.txt", "not a glyph source\n");

  ASSERT_EQ(Run(Src() + " " + Out()), 0) << Stderr();
  std::string font = Read(dir_ / "out.fnt");
  ASSERT_EQ(font.size(), 4096u);
  for (int row = 0; row < 16; ++row) {
    // The leftmost pixel is the high bit, so ##...... is C0. The cast is needed where char is
    // signed, as C0 would then compare as -64.
    EXPECT_EQ(static_cast<uint8_t>(font[0x41 * 16 + row]), 0xC0);
    EXPECT_EQ(static_cast<uint8_t>(font[0xFF * 16 + row]), 0x01);
  }
}

TEST_F(FontBuilderCli, BadSourcesFailWithoutWritingAFont) {
  Write(dir_ / "src" / "a.glyphs", "; fine\nglyph 41\n");
  ASSERT_EQ(Run(Src() + " " + Out()), 1);
  EXPECT_NE(Stderr().find((dir_ / "src" / "a.glyphs").string() + ":2: glyph has 0 rows; it needs 16"),
            std::string::npos)
      << Stderr();
  EXPECT_FALSE(fs::exists(dir_ / "out.fnt"));
}

TEST_F(FontBuilderCli, RefusesADirectoryWithoutSourcesAndBadArguments) {
  EXPECT_EQ(Run(Src() + " " + Out()), 1);
  EXPECT_NE(Stderr().find("no *.glyphs sources"), std::string::npos) << Stderr();
  EXPECT_EQ(Run("\"" + (dir_ / "missing").string() + "\" " + Out()), 1);
  // The output path is left out. A wrong command line gives 2, while a directory that is empty or
  // missing gives 1.
  EXPECT_EQ(Run(Src()), 2);
  EXPECT_FALSE(fs::exists(dir_ / "out.fnt"));
}

TEST_F(FontBuilderCli, PreviewIsAPictureOfTheVgaScreen) {
  Write(dir_ / "src" / "a.glyphs", Drawing("41", "#......."));
  std::string preview = "\"" + (dir_ / "p.ppm").string() + "\"";
  ASSERT_EQ(Run("--preview " + preview + " " + Src() + " " + Out()), 0) << Stderr();
  std::string ppm = Read(dir_ / "p.ppm");
  const std::string header = "P6\n2160 ";  // 80 cells of 9 pixels, each drawn 3 wide
  // Only the file type and the width, 80 * 9 * 3 = 2160, are compared; the height is left open.
  ASSERT_EQ(ppm.compare(0, header.size(), header), 0);
  EXPECT_EQ(Read(dir_ / "out.fnt").size(), 4096u);
}

}  // namespace
