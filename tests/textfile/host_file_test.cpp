#include "textfile/host_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string_view>

#include "errortrap/trap.h"
#include "support/raised.h"

namespace {

using textfile::FromErrno;
using textfile::HostCall;
using textfile::IsHarmless;

TEST(FromErrno, MapsHostErrorsToTheProgramsNumbers) {
  const struct {
    HostCall call;
    int err;
    int code;
  } kCases[] = {
      {HostCall::kOpen, ENOENT, 53},
      {HostCall::kRename, ENOENT, 53},
      {HostCall::kWrite, ENOSPC, 61},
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
    EXPECT_EQ(FromErrno(c.call, c.err).value, c.code)
        << static_cast<int>(c.call) << " errno " << c.err;
    EXPECT_FALSE(IsHarmless(c.call, c.err)) << static_cast<int>(c.call) << " errno " << c.err;
  }
  EXPECT_EQ(testing_support::Raised([] { textfile::RaiseHostFailure(HostCall::kWrite, ENOSPC); }),
            61);
}

// What the host said travels with the failure: its number and its words, for the line on
// standard error.
TEST(RaiseHostFailure, CarriesTheHostsWords) {
  const struct {
    std::function<void()> raise;
    int code;
    int err;
    std::string_view name;
    std::string_view doing;
    std::string_view reason;
  } kCases[] = {
      {[] { textfile::RaiseHostFailure(HostCall::kRename, EACCES, "AE.BAT", "AE.BAK"); }, 70,
       EACCES, "AE.BAK", "cannot rename AE.BAT to AE.BAK", "Permission denied"},
      {[] { textfile::RaiseHostFailure(HostCall::kRename, ENOENT, "AE.BAT", "AE.BAK"); }, 53,
       ENOENT, "AE.BAT", "cannot rename AE.BAT to AE.BAK", "No such file or directory"},
      {[] { textfile::RaiseHostFailure(HostCall::kWrite, ENOSPC, "AE.BAT"); }, 61, ENOSPC, "AE.BAT",
       "cannot write AE.BAT", "No space left on device"},
      {[] {
         textfile::RaiseRefusal(errortrap::ErrorCode{67}, HostCall::kCreate, EEXIST, "AE.BAT");
       },
       67, EEXIST, "AE.BAT", "cannot create AE.BAT", "File exists"},
      {[] { textfile::RaiseNotRegular(HostCall::kOpen, textfile::Special::kDirectory, "AE.BAT"); },
       64, EISDIR, "AE.BAT", "cannot open AE.BAT", "Is a directory"},
      {[] { textfile::RaiseNotRegular(HostCall::kOpen, textfile::Special::kFifo, "AE.BAT"); }, 68,
       0, "AE.BAT", "cannot open AE.BAT", "Is a FIFO, not a regular file"},
      {[] { textfile::RaiseNotRegular(HostCall::kLook, textfile::Special::kDevice, "AE.BAK"); }, 68,
       0, "AE.BAK", "cannot look up AE.BAK", "Is a device, not a regular file"},
  };
  for (const auto& c : kCases) {
    try {
      c.raise();
      ADD_FAILURE() << "nothing raised for " << c.doing;
    } catch (const errortrap::Failure& failure) {
      EXPECT_EQ(failure.code.value, c.code) << c.doing;
      ASSERT_TRUE(failure.host) << c.doing;
      EXPECT_EQ(failure.host->err, c.err) << c.doing;
      EXPECT_EQ(failure.host->name, c.name) << c.doing;
      EXPECT_EQ(failure.host->doing, c.doing);
      EXPECT_EQ(failure.host->reason, c.reason) << c.doing;
    }
  }
}

TEST(FromErrno, SomeFailuresAreNoneForTheirCall) {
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
