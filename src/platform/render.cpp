#include "platform/render.h"

#include <zlib.h>

#include <cstdio>
#include <memory>

#include "platform/romfont.h"

const uint32_t VgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

// Font block that the character map select register gives for attribute bit 3.
int BlockFor(uint8_t blockSpecifier, bool bit3) {
  if (bit3) return ((blockSpecifier >> 2) & 3) | ((blockSpecifier >> 3) & 4);
  return (blockSpecifier & 3) | ((blockSpecifier >> 2) & 4);
}

}  // namespace

CellLook LookOfCell(const Frame& f, int column, int row) {
  int i = ((row - 1) * 80 + (column - 1)) * 2;
  uint8_t ch = f.text[i], attr = f.text[i + 1];
  if (f.pointerVisible && column == f.pointerColumn && row == f.pointerRow)
    attr = uint8_t((attr & 0x77) ^ 0x77);  // the driver's default text pointer
  int block = BlockFor(f.blockSpecifier, attr & 0x08);
  const uint8_t* glyph = (block == 1 && f.loadedFont) ? f.loadedFont + ch * 16 : RomFont + ch * 16;
  uint8_t fgIndex = (attr & 0x0F) & f.planeEnable;
  uint8_t bgIndex = ((attr >> 4) & 0x07) & f.planeEnable;
  if ((attr & 0x80) && !f.blinkOn) fgIndex = bgIndex;
  return CellLook{glyph, VgaPalette[fgIndex], VgaPalette[bgIndex], ch >= 0xC0 && ch <= 0xDF};
}

void RenderTextRows(const Frame& f, Image& out, uint32_t rowMask) {
  bool cursorOn = (f.cursorShape >> 8) <= 15;
  int cursorFirst = (f.cursorShape >> 8) & 0x1F, cursorLast = f.cursorShape & 0x1F;
  for (int row = 1; row <= 25; ++row) {
    if (!(rowMask & (1u << (row - 1)))) continue;
    for (int col = 1; col <= 80; ++col) {
      CellLook look = LookOfCell(f, col, row);
      bool cursorHere = cursorOn && col == f.cursorColumn && row == f.cursorRow;
      for (int y = 0; y < 16; ++y) {
        uint8_t bits = look.glyph[y];
        if (cursorHere && y >= cursorFirst && y <= cursorLast) bits = 0xFF;
        uint32_t* p = &out.pixels[size_t((row - 1) * 16 + y) * 720 + size_t(col - 1) * 9];
        for (int x = 0; x < 8; ++x) p[x] = (bits & (0x80 >> x)) ? look.fg : look.bg;
        bool ninth = (look.lineGraphics || (cursorHere && y >= cursorFirst && y <= cursorLast)) && (bits & 1);
        p[8] = ninth ? look.fg : look.bg;
      }
    }
  }
}

void RenderFrame(const Frame& f, Image& out) {
  if (f.mode == 0x11) {
    out.width = 640, out.height = 480;
    out.pixels.assign(size_t(640) * 480, 0);
    for (int i = 0; i < kGraphicsBytes; ++i) {
      uint8_t b = f.graphics[i];
      for (int x = 0; x < 8; ++x)
        if (b & (0x80 >> x)) out.pixels[size_t(i) * 8 + x] = 0xFFFFFF;
    }
    return;
  }
  out.width = 720, out.height = 400;
  out.pixels.assign(size_t(720) * 400, 0);
  RenderTextRows(f, out, 0x1FFFFFF);
}

namespace {

void Put32(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(uint8_t(x >> 24));
  v.push_back(uint8_t(x >> 16));
  v.push_back(uint8_t(x >> 8));
  v.push_back(uint8_t(x));
}

void Chunk(std::FILE* f, const char* type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> head;
  Put32(head, uint32_t(data.size()));
  std::fwrite(head.data(), 1, 4, f);
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  std::fwrite(body.data(), 1, body.size(), f);
  std::vector<uint8_t> crc;
  Put32(crc, uint32_t(::crc32(0, body.data(), uInt(body.size()))));
  std::fwrite(crc.data(), 1, 4, f);
}

}  // namespace

bool WritePng(const std::string& path, const Image& img) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!f) return false;
  static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::fwrite(kSig, 1, 8, f.get());
  std::vector<uint8_t> ihdr;
  Put32(ihdr, uint32_t(img.width));
  Put32(ihdr, uint32_t(img.height));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  Chunk(f.get(), "IHDR", ihdr);
  std::vector<uint8_t> raw;
  raw.reserve(size_t(img.height) * (img.width * 3 + 1));
  for (int y = 0; y < img.height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < img.width; ++x) {
      uint32_t p = img.pixels[size_t(y) * img.width + x];
      raw.push_back(uint8_t(p >> 16));
      raw.push_back(uint8_t(p >> 8));
      raw.push_back(uint8_t(p));
    }
  }
  uLongf len = compressBound(uLong(raw.size()));
  std::vector<uint8_t> z(len);
  if (compress2(z.data(), &len, raw.data(), uLong(raw.size()), 6) != Z_OK) return false;
  z.resize(len);
  Chunk(f.get(), "IDAT", z);
  Chunk(f.get(), "IEND", {});
  return std::ferror(f.get()) == 0;
}
