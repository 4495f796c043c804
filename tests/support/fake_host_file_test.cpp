/*
 * Checks the fake host itself, partly through textfile::Files and partly by calling it directly.
 * The first two tests write one line through Files and inject faults by call number and by kind,
 * reading the outcome from the log; the other two pass handles to the host to check misuse and
 * deleted files.
 */
#include "support/fake_host_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "errortrap/end_request.h"
#include "support/raised.h"
#include "textfile/slots.h"

namespace {

using testing_support::Done;
using testing_support::FakeHostFile;
using testing_support::FaultNumber;
using testing_support::LoggedCall;
using testing_support::Raised;
using textfile::HostCall;
using textfile::Slot;

// Every call of one small run, in order: two looks, a create, a write, a sync and a close.
void WriteOneLine(textfile::Files& files) {
  files.OpenForOutput(Slot{1}, "AE.BAT");
  files.WriteLine(Slot{1}, "CLS");
  files.CloseFile(Slot{1});
}

TEST(FakeHostFile, FailsTheKthCallOfARunForEveryK) {
  FakeHostFile host;
  const errortrap::EndState end_state;
  // An undisturbed run to count the calls. The temporary Files is destroyed at the end of this
  // statement, so the total includes calls its destructor might make.
  WriteOneLine(*std::make_unique<textfile::Files>(host, end_state));
  const std::size_t total = host.calls();
  // Stops the test on a mismatch, because the loop below indexes the six entries of kExpected by
  // call number.
  ASSERT_EQ(total, 6u);
  const int kExpected[] = {72, 72, 72, 72, 72, 72};  // look, look, create (EIO), write, sync, close
  for (std::size_t k = 1; k <= total; ++k) {
    // Sets the call count back to 0, so that k counts from the start of this run.
    host.Reset();
    textfile::Files files(host, end_state);
    host.FailCall(k, EIO);
    EXPECT_EQ(Raised([&] { WriteOneLine(files); }), kExpected[k - 1]) << k;
    // Closes what the failed run left open before the handles are checked; its own error number
    // does not matter.
    Raised([&] { files.CloseAllFiles(); });
    EXPECT_EQ(host.faults_fired(), 1u) << k;
    EXPECT_TRUE(host.OpenNames().empty()) << k;
    EXPECT_TRUE(host.misuse.empty()) << k;
  }
  // Left from the last round, where k was 6. The failed close is the final entry, so no drop
  // followed it.
  EXPECT_EQ(host.log.back(), (LoggedCall{HostCall::kClose, "AE.BAT.new", 3, {}, EIO}));  // released
}

TEST(FakeHostFile, LogsCallsAndFailuresAndFailsByKind) {
  FakeHostFile host;
  const errortrap::EndState end_state;
  textfile::Files files(host, end_state);
  host.Seed("IN.TXT", "x");
  host.FailNext(HostCall::kSync, ENOSPC);
  EXPECT_EQ(Raised([&] { WriteOneLine(files); }), 61);
  EXPECT_EQ(Raised([&] { WriteOneLine(files); }), 0);  // the fault fired once
  // Seeding is not a host call, so entries 0 to 3 are the two looks, the create and the write of
  // the first run. The failed sync is followed by a drop of the same handle.
  EXPECT_EQ(host.log[4], (LoggedCall{HostCall::kSync, "AE.BAT.new", 3, {}, ENOSPC}));
  EXPECT_EQ(host.log[5], (LoggedCall{HostCall::kDrop, "AE.BAT.new", 3}));
  EXPECT_EQ(host.Names(), (std::vector<std::string>{"AE.BAT.new", "IN.TXT"}));
  host.Reset();
  EXPECT_EQ(host.calls(), 0u);
  EXPECT_TRUE(host.log.empty());
  EXPECT_TRUE(host.Names().empty());
}

TEST(FakeHostFile, MisuseIsLoggedAndAFaultNeverFatal) {
  FakeHostFile host;
  // Handle numbers start at 3 and this host has given out none, so 42 is unknown.
  textfile::HostHandle never{42};
  textfile::Record record{};
  EXPECT_EQ(FaultNumber(HostCall::kRead, host.ReadRecord(never, 0, record)), 72);
  EXPECT_EQ(FaultNumber(HostCall::kWrite, host.WriteRecord(never, 0, record)), 72);
  host.Seed("IN.TXT", "x");
  textfile::HostHandle in = Done(host.OpenExisting("IN.TXT"));
  EXPECT_EQ(FaultNumber(HostCall::kWrite, host.WriteRecord(in, 0, record)), 72);
  Done(host.Close(in));
  EXPECT_EQ(FaultNumber(HostCall::kClose, host.Close(in)), 72);
  host.Drop(in);
  // The read and the write of 42, the write through a handle open for reading, the second close
  // and the drop after it.
  EXPECT_EQ(host.misuse.size(), 5u);
  EXPECT_EQ(host.Bytes("IN.TXT"), "x");
}

TEST(FakeHostFile, AnOpenFileOutlivesItsName) {
  FakeHostFile host;
  host.Seed("IN.TXT", "old");
  textfile::HostHandle in = Done(host.OpenExisting("IN.TXT"));
  Done(host.Unlink("IN.TXT"));
  // Puts a second File under the name, while `in` still leads to the first.
  host.Seed("IN.TXT", "new");
  textfile::Record record{};
  ASSERT_TRUE(Done(host.ReadRecord(in, 0, record)));
  EXPECT_EQ(std::string(record.begin(), record.begin() + 3), "old");
  Done(host.Close(in));
}

}  // namespace
