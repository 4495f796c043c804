#pragma once

#include <chrono>

namespace console {

/// The time source of a run (the tone; on a terminal the flush lag and the Esc wait), so that
/// tests can run its timing without waiting.
class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~Clock() = default;
  virtual TimePoint Now() const { return std::chrono::steady_clock::now(); }
  /// Sleeps until `when`, or less once an end is requested.
  virtual void SleepUntil(TimePoint when);
};

/// The one tone of the beep: 128 ticks of the 582.6 Hz timer, about 0.22 s. A tone still
/// sounding makes the next one wait for it, so beeps in quick succession join into one tone.
class Tone {
 public:
  static constexpr std::chrono::nanoseconds kLength{static_cast<long long>(128 / 582.6 * 1e9)};

  explicit Tone(Clock& clock) : clock_(&clock) {}

  /// Waits until a tone still sounding has ended, or less once an end is requested.
  void WaitForSilence();
  /// Starts a tone now (right behind the one before, if it just ended).
  void Start();
  /// Silences the tone at once.
  void Silence() { ends_ = clock_->Now(); }

 private:
  Clock* clock_;
  Clock::TimePoint ends_{};
};

}  // namespace console
