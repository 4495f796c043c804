/*
 * Checks how a failed host call becomes the program's own error. An errno is first classed by
 * FaultOf, then NumberFor turns that class and the call that met it into a number, and RaiseFault
 * throws the number together with the names and words to report. IsHarmless stands beside that
 * path and tells which errnos a given call may meet without any failure. The tests make no failing
 * host calls: they pass errno values straight in.
 */
#include "platform/posix/host_errors_posix.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string_view>

#include "errortrap/trap.h"
#include "textfile/host_file.h"

namespace {

using platform::IsHarmless;
using textfile::HostCall;

// The program's number for a call that failed with `err`: the host's class of it, which the
// file layer maps.
int NumberOf(HostCall call, int err) {
  // Only the kind goes on to the file layer; the system's words in the fault play no part in the
  // number.
  return textfile::NumberFor(call, platform::FaultOf(err).kind).value;
}

// The number belongs to the pair of call and errno, not to the errno alone: ENOSPC is 61 for a
// write but 67 for a create, and ENOENT is 53 for an open but 67 for a create. A change to one
// class therefore has to be checked against each call that can meet it.
TEST(FaultOf, GivesTheProgramsNumbersThroughTheFileLayer) {
  const struct {
    HostCall call;
    int err;
    int code;
  } kCases[] = {
      {HostCall::kOpen, ENOENT, 53},
      {HostCall::kRename, ENOENT, 53},
      {HostCall::kWrite, ENOSPC, 61},
      {HostCall::kWrite, EFBIG, 61},
#ifdef EDQUOT
      {HostCall::kSync, EDQUOT, 61},
#endif
      {HostCall::kClose, ENOSPC, 61},
      {HostCall::kWrite, EROFS, 70},
      {HostCall::kUnlink, EROFS, 70},
      {HostCall::kRead, ENXIO, 71},
      {HostCall::kOpen, ENODEV, 71},
#ifdef ENOMEDIUM
      {HostCall::kLook, ENOMEDIUM, 71},
#endif
      {HostCall::kRead, EIO, 72},
      {HostCall::kSync, EINVAL, 72},
      // A refusal by permission: write protection when the call would change the disk, a
      // device that cannot be read when it only reads.
      {HostCall::kOpen, EACCES, 57},
      {HostCall::kLook, EACCES, 57},
      {HostCall::kRead, EPERM, 57},
      {HostCall::kCreate, EACCES, 70},
      {HostCall::kUnlink, EACCES, 70},
      {HostCall::kUnlink, EPERM, 70},
      {HostCall::kRename, EACCES, 70},
      {HostCall::kWrite, EPERM, 70},
      {HostCall::kSync, EACCES, 70},
      {HostCall::kClose, EPERM, 70},
      // Names the host finds bad.
      {HostCall::kOpen, EISDIR, 64},
      {HostCall::kRename, EISDIR, 64},
      {HostCall::kOpen, ENOTDIR, 64},
      {HostCall::kOpen, ELOOP, 64},
      {HostCall::kCreate, ELOOP, 64},
      {HostCall::kUnlink, ENAMETOOLONG, 64},
      {HostCall::kCreate, ENAMETOOLONG, 64},
      // A create that loses the name to another process.
      {HostCall::kCreate, EEXIST, 58},
      // Any other create refused, but for a drive fault, is a full directory.
      {HostCall::kCreate, ENOSPC, 67},
      {HostCall::kCreate, ENOENT, 67},
      {HostCall::kCreate, EROFS, 70},
#ifdef ENOMEDIUM
      {HostCall::kCreate, ENOMEDIUM, 71},
#endif
      {HostCall::kCreate, EIO, 72},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(NumberOf(c.call, c.err), c.code) << static_cast<int>(c.call) << " errno " << c.err;
    // A pair that has a number here must not count as harmless too. EISDIR shows why the call
    // matters: it is 64 for a rename, yet harmless for an unlink.
    EXPECT_FALSE(IsHarmless(c.call, c.err)) << static_cast<int>(c.call) << " errno " << c.err;
  }
  // An errno without a class still gets a number: 72 for a write, while a create falls to 67, its
  // answer for refusals that are no drive fault.
  EXPECT_EQ(NumberOf(HostCall::kWrite, 12345), 72) << "an errno of no class";
  EXPECT_EQ(NumberOf(HostCall::kCreate, 12345), 67);
}

// What the host said travels with the failure in the system's words, for the line on standard
// error.
TEST(FaultOf, CarriesTheSystemsWords) {
  const struct {
    HostCall call;
    // Built from an errno by FaultOf, or by NotRegular when the name was found to be something
    // other than a regular file and there is no errno to class.
    textfile::HostFault fault;
    std::string_view from;
    // Empty for a call that takes one name; the words then mention `from` alone.
    std::string_view to;
    int code;
    // The name the failure is laid to. For a rename it depends on the fault: EACCES points at the
    // new name, AE.BAK, and ENOENT at the old one, AE.BAT, which is the one missing.
    std::string_view name;
    std::string_view doing;
    // Compared letter for letter, so these rows rely on the system's English wording of its
    // errnos.
    std::string_view reason;
  } kCases[] = {
      {HostCall::kRename, platform::FaultOf(EACCES), "AE.BAT", "AE.BAK", 70, "AE.BAK",
       "cannot rename AE.BAT to AE.BAK", "Permission denied"},
      {HostCall::kRename, platform::FaultOf(ENOENT), "AE.BAT", "AE.BAK", 53, "AE.BAT",
       "cannot rename AE.BAT to AE.BAK", "No such file or directory"},
      {HostCall::kWrite, platform::FaultOf(ENOSPC), "AE.BAT", "", 61, "AE.BAT",
       "cannot write AE.BAT", "No space left on device"},
      {HostCall::kOpen, platform::NotRegular(textfile::Special::kDirectory), "AE.BAT", "", 64,
       "AE.BAT", "cannot open AE.BAT", "Is a directory"},
      {HostCall::kOpen, platform::NotRegular(textfile::Special::kFifo), "AE.BAT", "", 68, "AE.BAT",
       "cannot open AE.BAT", "Is a FIFO, not a regular file"},
      {HostCall::kLook, platform::NotRegular(textfile::Special::kDevice), "AE.BAK", "", 68,
       "AE.BAK", "cannot look up AE.BAK", "Is a device, not a regular file"},
  };
  for (const auto& c : kCases) {
    try {
      textfile::RaiseFault(c.call, c.fault, c.from, c.to);
    } catch (const errortrap::Failure& failure) {
      EXPECT_EQ(failure.code.value, c.code) << c.doing;
      // Has to stop the test when it fails, since the lines below dereference `failure.host`.
      ASSERT_TRUE(failure.host) << c.doing;
      EXPECT_EQ(failure.host->name, c.name) << c.doing;
      EXPECT_EQ(failure.host->doing, c.doing);
      EXPECT_EQ(failure.host->reason, c.reason) << c.doing;
    }
  }
}

TEST(ProtectedWordsOfErrno, AreTheSystemsWordsForARefusal) {
  // The same words as the EACCES rename above expects, so both refusals read alike.
  EXPECT_EQ(platform::ProtectedWordsOfErrno(), "Permission denied");
}

// A look that meets ENOENT or ENOTDIR has its answer, that the name is not there, while an open
// with the same errnos fails with 53 or 64.
TEST(IsHarmless, SomeFailuresAreNoneForTheirCall) {
  const struct {
    HostCall call;
    int err;
  } kCases[] = {
      {HostCall::kLook, ENOENT},  {HostCall::kLook, ENOTDIR},   {HostCall::kUnlink, ENOENT},
      {HostCall::kUnlink, EBUSY}, {HostCall::kUnlink, ETXTBSY}, {HostCall::kUnlink, EISDIR},
      {HostCall::kClose, EINTR},
  };
  for (const auto& c : kCases) {
    EXPECT_TRUE(IsHarmless(c.call, c.err)) << static_cast<int>(c.call) << " errno " << c.err;
  }
}

}  // namespace
