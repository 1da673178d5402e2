#include "platform/memory/memory_backend.h"

#include <algorithm>

void MemoryBackend::Present(const Frame&) {
  ++presents;
}

void MemoryBackend::WaitUntil(uint64_t deadlineUs, bool wakeOnInput) {
  if (!wakeOnInput) {
    while (Advance(deadlineUs)) {
    }
    return;
  }
  if (handler) {
    handler->Yield(true, deadlineUs);
    return;
  }
  if (!steps.empty()) {
    auto step = std::move(steps.front());
    steps.pop_front();
    step();
    return;
  }
  throw MachineStalled{};
}

bool MemoryBackend::Advance(uint64_t deadlineUs) {
  uint64_t target = std::max(deadlineUs, nowUs);
  if (handler && yieldAtUs != kNoDeadline && yieldAtUs <= target) {
    nowUs = std::max(nowUs, yieldAtUs);
    yieldAtUs = kNoDeadline;
    handler->Yield(false, deadlineUs);
    return true;
  }
  nowUs = target;
  return false;
}

void MemoryBackend::Speaker(uint32_t d) {
  divisor = d;
  uint32_t hz = d ? (kPitHz + d / 2) / d : 0;
  if (tones.empty() ? hz != 0 : tones.back().hz != hz) tones.push_back({nowUs, hz});
}

void ResetMemoryMachine(MemoryBackend& backend) {
  PC = Machine{};
  PC.backend = &backend;
  PC.SetMode(0x03);
}
