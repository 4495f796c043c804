#include "console/tone.h"

#include <algorithm>
#include <thread>

namespace console {

void Clock::SleepUntil(TimePoint when) { std::this_thread::sleep_until(when); }

void Tone::WaitForSilence() {
  if (clock_->Now() < ends_) clock_->SleepUntil(ends_);
}

void Tone::Start() {
  // A tone that has just ended is followed without a pause: the new one starts where it ended.
  Clock::TimePoint starts = std::max(clock_->Now(), ends_);
  ends_ = starts + kLength;
}

}  // namespace console
