#pragma once

#include <chrono>

#include "console/tone.h"

namespace platform {

/// When printed output goes out between the flushes the printer asks for: once it has waited
/// `kMaxLag`. Looking at the clock costs more than printing a line, so the clock is looked at
/// only once a stretch of work has gone by: a character written is 1, any other event
/// `kWorkOfAnEvent`, and a few microseconds of printing make a stretch.
class FlushPacer {
 public:
  static constexpr std::chrono::milliseconds kMaxLag{10};
  static constexpr int kWorkOfAnEvent = 8;
  static constexpr int kWorkPerCheck = 512;

  explicit FlushPacer(console::Clock& clock) : clock_(&clock) {}

  /// Counts `work`; true once a stretch is done, when the display's own business is looked at.
  bool Worked(int work) {
    work_ += work;
    if (work_ < kWorkPerCheck) return false;
    work_ = 0;
    return true;
  }
  /// Whether output has waited `kMaxLag` since it last went out.
  bool LagPassed() const { return clock_->Now() - last_flush_ >= kMaxLag; }
  /// Output went out now.
  void Flushed() {
    last_flush_ = clock_->Now();
    work_ = 0;
  }

 private:
  console::Clock* clock_;
  console::Clock::TimePoint last_flush_{};
  int work_ = 0;
};

}  // namespace platform
