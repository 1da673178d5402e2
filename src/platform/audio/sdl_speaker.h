#pragma once
// The speaker through SDL's audio device, for any back end (the header has no
// SDL in it). The device opens on the first sound, on a thread of its own so the
// reader never waits for it, and closes again after a few quiet seconds so an
// idle reader has no audio thread waking it. No device means silence.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/audio/speaker_synth.h"

class SdlSpeaker {
 public:
  struct Stats {
    int sampleRate = 0, bufferFrames = 0;
    const char* driver = "";                    // SDL's audio driver, "" while none is open
    bool unavailable = false;                   // no audio driver or device: silent
    uint32_t commands = 0;                      // commands that reached the device
    uint64_t maxDelayUs = 0, totalDelayUs = 0;  // command -> first block that plays it
    uint64_t opens = 0;
  };

  SdlSpeaker();
  ~SdlSpeaker();
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  void Set(uint32_t divisor);  // 0 = off
  void Beep();
  // From the event loop: SDL reported the loss of an output device.
  void DeviceRemoved(uint32_t deviceId);
  Stats GetStats();

  // How long the device stays open after the last sound.
  static constexpr int kLingerMs = 3000;

 private:
  void Activity(bool sound);
  void Run();
  bool OpenDevice();   // worker thread, mutex not held
  void CloseDevice();  // worker thread, mutex not held
  static void Callback(void* self, uint8_t* stream, int len);

  SpeakerSynth synth_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread worker_;
  bool stop_ = false, wantOpen_ = false, lost_ = false, open_ = false;
  bool unavailable_ = false;
  bool audioInit_ = false;  // this speaker started SDL's audio subsystem
  uint32_t device_ = 0;
  int64_t lastActivityMs_ = 0, retryAfterMs_ = 0;
  Stats stats_;  // under mutex_, but for the figures the callback keeps
  // Timing of commands, for the latency figure (the callback's side).
  std::atomic<uint64_t> commandUs_{0};
  std::atomic<uint32_t> heard_{0}, delays_{0};
  std::atomic<uint64_t> maxDelayUs_{0}, totalDelayUs_{0};
};
