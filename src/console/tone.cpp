#include "console/tone.h"

#include <algorithm>
#include <thread>

#include "errortrap/end_request.h"

namespace console {
namespace {

// How long a sleep goes without a look at the end request. The signal that asks for the end
// may come just before a slice begins, which would then sleep it out in full.
constexpr std::chrono::milliseconds kSlice{10};

}  // namespace

void Clock::SleepUntil(TimePoint when) {
  while (!errortrap::EndRequested()) {
    TimePoint now = Now();
    if (now >= when) return;
    std::this_thread::sleep_until(std::min(when, now + kSlice));
  }
}

void Tone::WaitForSilence() {
  if (clock_->Now() < ends_) clock_->SleepUntil(ends_);
}

void Tone::Start() {
  // A tone that has just ended is followed without a pause: the new one starts where it ended.
  Clock::TimePoint starts = std::max(clock_->Now(), ends_);
  ends_ = starts + kLength;
}

}  // namespace console
