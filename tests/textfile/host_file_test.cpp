#include "textfile/host_file.h"

#include <gtest/gtest.h>

#include <string_view>

#include "errortrap/trap.h"

namespace {

using textfile::HostCall;
using Kind = textfile::HostFault::Kind;

// The rules every host's class of fault goes through.
TEST(NumberFor, GivesTheCallsNumberForTheHostsFault) {
  const struct {
    HostCall call = HostCall::kLook;
    Kind kind = Kind::kOther;
    int code = 0;
  } kCases[] = {
      {HostCall::kOpen, Kind::kMissing, 53},
      {HostCall::kWrite, Kind::kNoSpace, 61},
      {HostCall::kOpen, Kind::kBadName, 64},
      {HostCall::kLook, Kind::kNotAFile, 68},
      {HostCall::kUnlink, Kind::kWriteProtected, 70},
      {HostCall::kRead, Kind::kNotReady, 71},
      {HostCall::kRead, Kind::kMediaError, 72},
      {HostCall::kRead, Kind::kOther, 72},
      // A refusal is write protection for a call that changes the disk, a device that cannot
      // be read for one that only reads.
      {HostCall::kRename, Kind::kRefused, 70},
      {HostCall::kClose, Kind::kRefused, 70},
      {HostCall::kLook, Kind::kRefused, 57},
      {HostCall::kRead, Kind::kRefused, 57},
      // A create: the name taken meanwhile, a full directory, or its own drive fault, bad name
      // or what is no file.
      {HostCall::kCreate, Kind::kNameTaken, 58},
      {HostCall::kCreate, Kind::kNoSpace, 67},
      {HostCall::kCreate, Kind::kMissing, 67},
      {HostCall::kCreate, Kind::kOther, 67},
      {HostCall::kCreate, Kind::kNotReady, 71},
      {HostCall::kCreate, Kind::kMediaError, 72},
      {HostCall::kCreate, Kind::kBadName, 64},
      {HostCall::kCreate, Kind::kNotAFile, 68},
      {HostCall::kCreate, Kind::kRefused, 70},
      // A name taken is no reason of its own for any other call.
      {HostCall::kRename, Kind::kNameTaken, 72},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(textfile::NumberFor(c.call, c.kind).value, c.code)
        << "call " << static_cast<int>(c.call) << " kind " << static_cast<int>(c.kind);
  }
  EXPECT_EQ(textfile::FaultKindOf(textfile::Special::kDirectory), Kind::kBadName);
  EXPECT_EQ(textfile::FaultKindOf(textfile::Special::kFifo), Kind::kNotAFile);
}

// The one raise of a host's fault: its number and what the host said, the name a missing file
// is about included.
TEST(RaiseFault, RaisesTheNumberWithTheHostsWords) {
  try {
    textfile::RaiseFault(HostCall::kRename, {Kind::kMissing, "gone"}, "AE.BAT", "AE.BAK");
    ADD_FAILURE() << "nothing raised";
  } catch (const errortrap::Failure& failure) {
    EXPECT_EQ(failure.code.value, 53);
    ASSERT_TRUE(failure.host);
    EXPECT_EQ(failure.host->name, "AE.BAT");  // the file that is gone
    EXPECT_EQ(failure.host->doing, "cannot rename AE.BAT to AE.BAK");
    EXPECT_EQ(failure.host->reason, "gone");
  }
}

// A rename is about the name it would take, unless the file to be renamed is gone.
TEST(SaidOf, NamesWhatTheFailureIsAbout) {
  const struct {
    HostCall call;
    bool source_gone;
    std::string_view name;
    std::string_view to;
    std::string_view subject;
    std::string_view doing;
  } kCases[] = {
      {HostCall::kRename, false, "AE.BAT", "AE.BAK", "AE.BAK", "cannot rename AE.BAT to AE.BAK"},
      {HostCall::kRename, true, "AE.BAT", "AE.BAK", "AE.BAT", "cannot rename AE.BAT to AE.BAK"},
      {HostCall::kCreate, false, "AE.BAT", "", "AE.BAT", "cannot create AE.BAT"},
      {HostCall::kDrop, false, "AE.BAT", "", "AE.BAT", "cannot close AE.BAT"},
      {HostCall::kWrite, false, "", "", "", "cannot write"},
  };
  for (const auto& c : kCases) {
    errortrap::HostSaid said = textfile::SaidOf(c.call, c.source_gone, c.name, c.to, "why");
    EXPECT_EQ(said.name, c.subject) << c.doing;
    EXPECT_EQ(said.doing, c.doing);
    EXPECT_EQ(said.reason, "why") << c.doing;
  }
}

}  // namespace
