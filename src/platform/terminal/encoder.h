#pragma once
// Turns the cells the terminal should show into the bytes that get it there
// from what it shows now: only changed cells, the cheapest cursor moves and
// colour changes, erases for blank runs, and the terminal's own scrolling
// where rows have moved.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/terminal/cells.h"
#include "platform/terminal/charset.h"

namespace term {

struct EncoderOptions {
  bool truecolor = false;                  // the exact VGA palette as 24-bit colours
  bool bce = true;                         // erases and scrolls fill with the current background
  bool scrolling = true;                   // use scroll regions for moved rows
  bool colours256 = false;                 // without truecolor: the nearest of the 256 colours
  std::shared_ptr<const Charset> charset;  // the terminal's characters; none: UTF-8
};

// The xterm 256-colour index (16-255, none of the 16 that the user may have
// set to anything) nearest to a 24-bit colour.
uint8_t Nearest256(uint32_t rgb);

class ScreenEncoder {
 public:
  EncoderOptions options;

  // Forgets what the terminal shows: the next frame clears it and draws all.
  void Invalidate() { valid_ = false; }
  // Appends the bytes that make the terminal show `want`; a new size redraws all.
  void Encode(const Grid& want, std::string& out);
  // Ends a frame with the cursor shown at (col, row), 0-based, or hidden.
  void PlaceCursor(bool visible, int col, int row, std::string& out);
  // The terminal's state is unknown after something else wrote to it.
  void ForgetPen() {
    st_.penKnown = false;
    st_.row = st_.col = -1;
  }
  const Grid& Shown() const { return st_.shown; }
  bool CursorVisible() const { return cursorVisible_; }
  void AssumeCursorHidden() { cursorVisible_ = false; }

  struct State {
    Grid shown;
    bool penKnown = false;
    uint8_t fg = kDefaultColour, bg = kDefaultColour, style = 0;
    int row = -1, col = -1;    // -1: unknown (col also after writing the last column)
    bool lineDrawing = false;  // G0 is the DEC line-drawing set (only within a frame)
  };

 private:
  State st_;
  bool valid_ = false;
  bool cursorVisible_ = false;
};

// Building blocks, shared with the tests.
void EncodeDiff(ScreenEncoder::State& s, const Grid& want, const EncoderOptions& o, std::string& out);
// Scrolls rows top..bottom (0-based) by d (> 0 up, < 0 down) with a scroll region.
void EncodeScroll(ScreenEncoder::State& s, int top, int bottom, int d, uint8_t fillBg,
                  const EncoderOptions& o, std::string& out);
// The scroll that brings most rows of `shown` to where `want` has them.
bool FindScroll(const Grid& shown, const Grid& want, int& top, int& bottom, int& d);

}  // namespace term
