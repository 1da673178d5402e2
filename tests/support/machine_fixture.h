#pragma once
// A fresh memory machine and fresh display, mouse and shell state for each test.

#include <gtest/gtest.h>

#include <string>

#include "display/screen.h"
#include "mouse/mouse.h"
#include "platform/machine.h"
#include "platform/memory/memory_backend.h"
#include "shell/shell.h"

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMemoryMachine(mem);
    ResetProgramState();
  }
  void TearDown() override { PC.backend = nullptr; }

  // The glyphs of a row from a column on, as CP437 bytes.
  static std::string RowText(int row, int column = 1, int length = -1) {
    std::string s;
    for (int c = column; c <= 80 && (length < 0 || int(s.size()) < length); ++c) s += char(GetCell(c, row).glyph);
    return s;
  }
  // Queues a step that the next idle wait of the reader applies.
  void Then(std::function<void()> step) { mem.steps.push_back(std::move(step)); }
  static void Press(int bits = 1) { PC.mouse.buttons |= uint8_t(bits); }
  static void Release(int bits = 1) { PC.mouse.buttons &= uint8_t(~bits); }
  static void PointAt(int column, int row) { PC.MoveFromUser((column - 1) * 8, (row - 1) * 8); }

  MemoryBackend mem;
};
