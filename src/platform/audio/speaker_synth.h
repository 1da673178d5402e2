#pragma once
// The PC speaker as a sound: a square wave at 1193181 / divisor Hz whose edges
// are band-limited steps, through a DC-blocking high-pass. No audio library
// here: a back end calls Render from its audio thread and the control calls
// from the reader's thread; the two meet only in atomics.

#include <atomic>
#include <cstdint>

class SpeakerSynth {
 public:
  static constexpr double kAmplitude = 0.2;       // of full scale: moderate
  static constexpr uint32_t kBeepDivisor = 1325;  // about 900 Hz
  static constexpr double kBeepSeconds = 0.5;

  explicit SpeakerSynth(double sampleRate = 48000.0);

  // Only while no Render runs (before the device starts).
  void SetSampleRate(double sampleRate);
  double SampleRate() const { return rate_; }

  // --- control side: any thread, never blocks ---
  // Timer divisor; 0 silences. A change of pitch keeps the wave's phase, so the
  // output never jumps; a stop waits for the wave's next edge (at most 2 ms).
  void SetDivisor(uint32_t divisor);
  // The BIOS beep; the next SetDivisor takes over from it.
  void Beep();
  // True when nothing sounds and the output has settled to exact zero.
  bool Idle() const;
  // Sequence number of the last command; Render reports the one it applied.
  uint32_t LastCommand() const { return uint32_t(command_.load(std::memory_order_relaxed) >> 33); }

  // --- audio side: one thread ---
  // Fills frames mono samples in [-1, 1]. Returns the sequence number of the
  // command in force (changes when a new command was applied in this block).
  uint32_t Render(float* out, int frames);

 private:
  static constexpr int kTaps = 32;    // length of a band-limited step's impulse
  static constexpr int kPhases = 64;  // sub-sample positions of an edge
  static constexpr int kRing = 64;    // future impulses, a power of two > kTaps

  void Apply(uint32_t divisor, bool beep);
  void StartTone(uint32_t divisor);
  void RequestStop();
  void StopNow();
  void Edge(double at, double delta);  // at: offset in [0, 1) into the current sample
  void Oscillate();                    // runs the wave through one sample interval

  double rate_;
  float kernel_[kPhases + 1][kTaps];
  double ring_[kRing] = {};
  int head_ = 0;
  double integral_ = 0;  // running sum of the impulses: the band-limited wave
  double hpIn_ = 0, hpOut_ = 0, hpPole_ = 0;

  // Oscillator.
  double level_ = 0;       // +A, -A, or 0 when silent
  double phase_ = 0;       // in cycles, [0, 1)
  double step_ = 0;        // cycles per sample
  bool stopping_ = false;  // go silent at the next edge
  int64_t beepLeft_ = 0;   // samples of beep still to play
  int64_t quietSamples_ = 0;

  std::atomic<uint32_t> applied_{0};
  std::atomic<uint64_t> command_{0};  // seq << 33 | beep << 32 | divisor
  std::atomic<uint32_t> nextSeq_{0};
  std::atomic<bool> idle_{true};
};
