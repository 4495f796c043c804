#include "support/program_state.h"

#include <gtest/gtest.h>

#include <memory>

#include "console/console.h"
#include "console/signals.h"
#include "errortrap/trap.h"
#include "support/console_fixture.h"
#include "support/fake_host_file.h"
#include "support/raised.h"
#include "textfile/slots.h"

namespace {

using testing_support::Raised;

// What a test may leave behind, its fakes gone by the time the next one starts: the reset
// must forget all of it without touching them, and leave a state in which the next test's
// use of a console or a file it did not set up raises 51 rather than reaching them.
TEST(ProgramState, TheResetForgetsWhatATestLeftBehind) {
  auto host = std::make_unique<testing_support::FakeHostFile>();
  auto front_end = std::make_unique<testing_support::RecordingFrontEnd>();
  testing_support::ScriptedKeys keys;
  testing_support::FakeClock clock;
  textfile::ResetFiles(*host);
  textfile::OpenForOutput(textfile::Slot{1}, "AE.BAT");
  console::OpenConsole(*front_end, keys, clock);
  console::SetBreakFlag();
  console::RequestEnd();
  errortrap::TheTrap().SetHandler(errortrap::LineNumber{3130});
  errortrap::TheTrap().Enter(errortrap::LineNumber{2140});
  ASSERT_TRUE(errortrap::TheTrap().Route(errortrap::kFileNotFound));
  const std::size_t events = front_end->events.size();
  const std::size_t calls = host->calls();

  testing_support::ResetProgramState();
  EXPECT_EQ(front_end->events.size(), events) << "the old front end was told something";
  EXPECT_EQ(host->calls(), calls) << "the old host was called";
  host.reset();
  front_end.reset();

  EXPECT_FALSE(console::TakeBreakFlag());
  EXPECT_FALSE(console::EndRequested());
  EXPECT_FALSE(errortrap::TheTrap().InHandler());
  EXPECT_FALSE(errortrap::TheTrap().Route(errortrap::kFileNotFound));  // no handler
  EXPECT_EQ(Raised([] { console::PrintLine("x"); }), 51);
  EXPECT_EQ(Raised([] { textfile::OpenForInput(textfile::Slot{1}, "AE.BAT"); }), 51);
  EXPECT_EQ(Raised([] { textfile::CloseAllFiles(); }), 0);  // nothing is open
}

}  // namespace
