#pragma once

#include <string>
#include <vector>

#include "console/keys.h"
#include "console/printer.h"
#include "console/tone.h"
#include "errortrap/end_request.h"
#include "support/recording_front_end.h"

namespace testing_support {

/// A clock that never sleeps: sleeping moves its time forward, and each sleep is logged.
class FakeClock : public console::Clock {
 public:
  TimePoint Now() const override { return now_; }
  void SleepUntil(TimePoint when) override {
    slept.push_back(when - now_);
    if (when > now_) now_ = when;
  }
  void Advance(std::chrono::nanoseconds by) { now_ += by; }

  std::vector<std::chrono::nanoseconds> slept;

 private:
  TimePoint now_{};
};

/// Keys handed out in order; then none (or the end of input, when `ends` is set).
class ScriptedKeys : public console::KeySource {
 public:
  console::KeyEvent Next(bool) override {
    if (keys.empty()) {
      return {ends ? console::KeyEvent::Kind::kEnded : console::KeyEvent::Kind::kNone, {}};
    }
    std::string key = keys.front();
    keys.erase(keys.begin());
    return {console::KeyEvent::Kind::kKey, key};
  }

  std::vector<std::string> keys;
  bool ends = false;
};

/// Two cells "ab" in each colour 0-31, colours 0-15 on row 1 and 16-31 on row 2.
inline void PrintEveryColour(console::Printer& printer) {
  for (std::int16_t colour = 0; colour < 32; ++colour) {
    printer.SetColor(colour);
    printer.PrintText("ab");
    if (colour == 15) printer.PrintLine("");
  }
}

/// A printer on fakes, read like a terminal script: input, then the rows and the cursor.
class ConsoleFixture {
 public:
  ConsoleFixture() : printer(front_end, keys, clock, end) { printer.Open(); }

  void Push(std::string_view text) { printer.PrintText(text); }
  /// The first `width` characters of a row as text (code 0 as a blank).
  std::string Row(int row) const {
    std::string out;
    for (int col = 1; col <= printer.Width(); ++col) {
      std::uint8_t code = printer.Screen().At(row, col).code;
      out += code == 0 ? ' ' : static_cast<char>(code);
    }
    return out;
  }
  /// A row without its trailing blanks.
  std::string Text(int row) const {
    std::string out = Row(row);
    return out.substr(0, out.find_last_not_of(' ') + 1);
  }
  std::pair<int, int> Cursor() const { return {printer.CursorRow(), printer.CursorColumn()}; }
  std::uint8_t AttrAt(int row, int col) const { return printer.Screen().At(row, col).attribute; }

  RecordingFrontEnd front_end;
  ScriptedKeys keys;
  FakeClock clock;
  errortrap::EndState end;
  console::Printer printer;
};

}  // namespace testing_support
