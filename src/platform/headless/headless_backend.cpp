#include <time.h>

#include "platform/backends.h"

namespace {

class HeadlessBackend : public Backend {
 public:
  bool DisplayPresent() override { return false; }
  bool PointerPresent() override { return false; }
  uint64_t NowUs() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000 + uint64_t(ts.tv_nsec) / 1000;
  }
  uint32_t TimeOfDay() override {
    time_t t = time(nullptr);
    tm local{};
    localtime_r(&t, &local);
    return uint32_t((local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 100);
  }
  void Present(const Frame&) override {}
  void WaitUntil(uint64_t deadlineUs, bool) override {
    if (deadlineUs == kNoDeadline) return;
    timespec ts{time_t(deadlineUs / 1000000), long(deadlineUs % 1000000) * 1000};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
    }
  }
  void Speaker(uint32_t) override {}
  void Beep() override {}
};

}  // namespace

std::unique_ptr<Backend> OpenHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }
