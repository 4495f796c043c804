#include "support/program_state.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/signals.h"
#include "errortrap/end_request.h"
#include "errortrap/trap.h"
#include "run/program.h"
#include "support/console_fixture.h"
#include "support/fake_host_file.h"
#include "support/raised.h"
#include "textfile/line_reader.h"
#include "textfile/slots.h"

namespace {

using testing_support::Raised;

struct CountingObserver final : textfile::ScanObserver {
  void ScanBegins(textfile::Manner, std::uint64_t, std::string_view) override { ++seen; }
  void RecordRead(std::string_view) override { ++seen; }
  void Scanned(const textfile::ScanReport&) override { ++seen; }
  int seen = 0;
};

// What a test may leave behind, its fakes gone by the time the next one starts: the reset
// must forget all of it without touching them, and leave a state in which the next test's
// use of a console or a file it did not set up raises 51 rather than reaching them.
TEST(ProgramState, TheResetForgetsWhatATestLeftBehind) {
  auto host = std::make_unique<testing_support::FakeHostFile>();
  auto front_end = std::make_unique<testing_support::RecordingFrontEnd>();
  testing_support::ScriptedKeys keys;
  testing_support::FakeClock clock;
  CountingObserver observer;
  textfile::ResetFiles(*host);
  textfile::OpenForOutput(textfile::Slot{1}, "AE.BAT");
  // Left installed when the test ends, as a test that failed half-way leaves it.
  auto observing = std::make_unique<textfile::ObservingScans>(observer, textfile::Slot{1});
  console::SetBreakFlag();
  errortrap::RequestEnd(SIGTERM);
  errortrap::BeginEnd();
  const std::size_t events = front_end->events.size();
  const std::size_t calls = host->calls();

  testing_support::ResetProgramState();
  EXPECT_EQ(front_end->events.size(), events) << "the old front end was told something";
  EXPECT_EQ(host->calls(), calls) << "the old host was called";
  host.reset();
  front_end.reset();

  EXPECT_FALSE(console::TakeBreakFlag());
  EXPECT_FALSE(errortrap::EndRequested());
  EXPECT_FALSE(errortrap::EndBegun());
  EXPECT_EQ(Raised([] { textfile::OpenForInput(textfile::Slot{1}, "AE.BAT"); }), 51);
  EXPECT_EQ(Raised([] { textfile::CloseAllFiles(); }), 0);  // nothing is open

  testing_support::FakeHostFile next_host;
  next_host.Seed("T.TXT", "line\r\n");
  textfile::ResetFiles(next_host);
  textfile::OpenForInput(textfile::Slot{1}, "T.TXT");
  textfile::ReadLine(textfile::Slot{1});
  EXPECT_EQ(observer.seen, 0) << "the old scan observer was told of a read";
  textfile::CloseFile(textfile::Slot{1});
}

}  // namespace
