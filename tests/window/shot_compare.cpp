// shot_compare SHOT.ppm REF.ppm [X Y W H]: whether a screenshot of the window
// shows the renderer's picture REF as the window's layout scales it, with black
// bars around it; with a rectangle of REF's pixels, only the window pixels
// drawn from that rectangle alone. Prints the mismatching pixels; status 0 when there are none.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/window/layout.h"

namespace {

struct Ppm {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
};

bool Read(const char* path, Ppm& p) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max = 0;
  in >> magic >> p.w >> p.h >> max;
  in.get();
  if (!in || magic != "P6" || max != 255) return false;
  p.rgb.resize(size_t(p.w) * size_t(p.h) * 3);
  in.read(reinterpret_cast<char*>(p.rgb.data()), std::streamsize(p.rgb.size()));
  return bool(in);
}

}  // namespace

int main(int argc, char** argv) {
  Ppm shot, ref;
  if ((argc != 3 && argc != 7) || !Read(argv[1], shot) || !Read(argv[2], ref)) {
    std::fprintf(stderr, "usage: shot_compare SHOT.ppm REF.ppm [X Y W H] (binary PPM)\n");
    return 2;
  }
  int rx = 0, ry = 0, rw = ref.w, rh = ref.h;
  if (argc == 7)
    rx = std::atoi(argv[3]), ry = std::atoi(argv[4]), rw = std::atoi(argv[5]), rh = std::atoi(argv[6]);
  bool whole = argc == 3;
  ScreenLayout l = ComputeLayout(shot.w, shot.h, ref.w, ref.h);
  std::vector<uint32_t> src(size_t(ref.w) * size_t(ref.h)), box(size_t(l.w) * size_t(l.h));
  for (size_t i = 0; i < src.size(); ++i)
    src[i] = uint32_t(ref.rgb[i * 3]) << 16 | uint32_t(ref.rgb[i * 3 + 1]) << 8 | ref.rgb[i * 3 + 2];
  SharpScale(l.sharp, src.data(), box.data(), l.w, 0, ref.h);
  // The first and last source pixel an output pixel shows.
  auto from = [](const SharpAxis& a, int i, int& first, int& last) {
    first = a.first[size_t(i)];
    last = first + (a.next[size_t(i)] ? 1 : 0);
  };
  long bad = 0;
  for (int y = 0; y < shot.h; ++y)
    for (int x = 0; x < shot.w; ++x) {
      const unsigned char* s = &shot.rgb[(size_t(y) * size_t(shot.w) + size_t(x)) * 3];
      unsigned char want[3] = {0, 0, 0};
      bool inside = InsideBox(l, x, y);
      if (!inside && !whole) continue;
      if (inside) {
        int sx0, sx1, sy0, sy1;
        from(l.sharp.x, x - l.x, sx0, sx1);
        from(l.sharp.y, y - l.y, sy0, sy1);
        if (sx0 < rx || sy0 < ry || sx1 >= rx + rw || sy1 >= ry + rh) continue;
        uint32_t p = box[size_t(y - l.y) * size_t(l.w) + size_t(x - l.x)];
        want[0] = uint8_t(p >> 16), want[1] = uint8_t(p >> 8), want[2] = uint8_t(p);
      }
      if (s[0] != want[0] || s[1] != want[1] || s[2] != want[2]) {
        if (bad < 5)
          std::printf("pixel %d,%d is %02X%02X%02X, want %02X%02X%02X\n", x, y, s[0], s[1], s[2], want[0],
                      want[1], want[2]);
        ++bad;
      }
    }
  std::printf("%dx%d window, box %dx%d at %d,%d: %ld pixels differ\n", shot.w, shot.h, l.w, l.h, l.x, l.y,
              bad);
  return bad ? 1 : 0;
}
