#include "textfile/host_file.h"

#include <gtest/gtest.h>

#include <string_view>

#include "errortrap/trap.h"

namespace {

using textfile::HostCall;
using textfile::HostFault;
using Kind = textfile::HostFault::Kind;

// The rules every host's table of error numbers goes through.
TEST(NumberFor, GivesTheCallsNumberForTheHostsFault) {
  const struct {
    HostCall call = HostCall::kLook;
    HostFault fault;
    int code = 0;
  } kCases[] = {
      {HostCall::kOpen, {Kind::kNumbered, errortrap::kFileNotFound}, 53},
      {HostCall::kRead, {Kind::kNumbered, std::nullopt}, 72},
      // A refusal is write protection for a call that changes the disk, a device that cannot
      // be read for one that only reads.
      {HostCall::kRename, {Kind::kRefused, std::nullopt}, 70},
      {HostCall::kClose, {Kind::kRefused, std::nullopt}, 70},
      {HostCall::kLook, {Kind::kRefused, std::nullopt}, 57},
      {HostCall::kRead, {Kind::kRefused, std::nullopt}, 57},
      // A create: the name taken meanwhile, a full directory, or its own drive fault or bad name.
      {HostCall::kCreate, {Kind::kNameTaken, std::nullopt}, 58},
      {HostCall::kCreate, {Kind::kNumbered, errortrap::kDiskFull}, 67},
      {HostCall::kCreate, {Kind::kNumbered, errortrap::kFileNotFound}, 67},
      {HostCall::kCreate, {Kind::kNumbered, std::nullopt}, 67},
      {HostCall::kCreate, {Kind::kNumbered, errortrap::kDiskNotReady}, 71},
      {HostCall::kCreate, {Kind::kNumbered, errortrap::kBadFileName}, 64},
      {HostCall::kCreate, {Kind::kRefused, std::nullopt}, 70},
      // A name taken is no reason of its own for any other call.
      {HostCall::kRename, {Kind::kNameTaken, std::nullopt}, 72},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(textfile::NumberFor(c.call, c.fault).value, c.code)
        << "call " << static_cast<int>(c.call) << " kind " << static_cast<int>(c.fault.kind);
  }
  EXPECT_EQ(textfile::NumberFor(textfile::Special::kDirectory).value, 64);
  EXPECT_EQ(textfile::NumberFor(textfile::Special::kFifo).value, 68);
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
