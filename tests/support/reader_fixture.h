#pragma once
// A fresh machine, fresh reader state and a temporary data directory with
// helpers that write page files.

#include <cstdio>
#include <string>
#include <vector>

#include "display/font.h"
#include "pages/history.h"
#include "pages/map_table.h"
#include "pages/page_store.h"
#include "reader/main_loop.h"
#include "support/data_dir.h"
#include "support/machine_fixture.h"

class ReaderTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    dir.Use();
    AllocatePageStore();
    InitStyleTables();
    MouseReset();
    MousePointer(1);
  }
  void TearDown() override {
    ResetPageState();
    MachineTest::TearDown();
  }

  // A link line: line in 4 columns, the two columns in 2 each, kind, target.
  static std::string Link(int line, int first, int last, const std::string& kind, const std::string& target) {
    char head[16];
    std::snprintf(head, sizeof head, "%4d%2d%2d", line, first, last);
    return head + kind + target;
  }
  static std::string PageFile(const std::vector<std::string>& links, const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : links) s += l + "\r\n";
    s += "+++\r\n";
    for (const auto& l : lines) s += l + "\r\n";
    return s;
  }
  static std::vector<std::string> NumberedLines(int count, const std::string& prefix = "Line ") {
    std::vector<std::string> lines;
    for (int n = 1; n <= count; ++n) lines.push_back(prefix + std::to_string(n));
    return lines;
  }
  void WritePage(const std::string& name, const std::vector<std::string>& links,
                 const std::vector<std::string>& lines) {
    dir.Write(name, PageFile(links, lines));
  }
  // A page of `count` numbered lines, loaded.
  void LoadNumberedPage(int count, const std::vector<std::string>& links = {}) {
    WritePage("page", links, NumberedLines(count));
    LoadPage("page");
  }

  TempDataDir dir;
};
