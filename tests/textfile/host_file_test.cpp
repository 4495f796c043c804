#include "textfile/host_file.h"

#include <gtest/gtest.h>

#include <cerrno>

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
      {HostCall::kSync, EDQUOT, 61},
      {HostCall::kClose, ENOSPC, 61},
      {HostCall::kWrite, EROFS, 70},
      {HostCall::kUnlink, EROFS, 70},
      {HostCall::kRead, ENXIO, 71},
      {HostCall::kOpen, ENODEV, 71},
      {HostCall::kLook, ENOMEDIUM, 71},
      {HostCall::kRead, EIO, 72},
      {HostCall::kOpen, EACCES, 72},
      {HostCall::kSync, EINVAL, 72},
      {HostCall::kRename, EISDIR, 72},
      // A create refused for any reason but a drive fault is a full directory.
      {HostCall::kCreate, EEXIST, 67},
      {HostCall::kCreate, EACCES, 67},
      {HostCall::kCreate, ENOSPC, 67},
      {HostCall::kCreate, ENOENT, 67},
      {HostCall::kCreate, ELOOP, 67},
      {HostCall::kCreate, EROFS, 70},
      {HostCall::kCreate, ENOMEDIUM, 71},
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

TEST(FromErrno, SomeFailuresAreNoneForTheirCall) {
  const struct {
    HostCall call;
    int err;
  } kCases[] = {
      {HostCall::kLook, ENOENT},   {HostCall::kLook, ENOTDIR}, {HostCall::kUnlink, ENOENT},
      {HostCall::kUnlink, EACCES}, {HostCall::kUnlink, EPERM}, {HostCall::kUnlink, EBUSY},
      {HostCall::kUnlink, EISDIR}, {HostCall::kClose, EINTR},
  };
  for (const auto& c : kCases) {
    EXPECT_TRUE(IsHarmless(c.call, c.err)) << static_cast<int>(c.call) << " errno " << c.err;
  }
}

}  // namespace
