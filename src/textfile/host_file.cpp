#include "textfile/host_file.h"

#include <cerrno>

#include "errortrap/trap.h"

namespace textfile {
namespace {

struct ErrnoNumber {
  int err;
  errortrap::ErrorCode code;
};

// The drive faults keep their own numbers in every call; DOS raised them through its
// critical-error handler whatever the call was.
constexpr ErrnoNumber kErrnoNumbers[] = {
    {ENOENT, errortrap::kFileNotFound},    {ENOSPC, errortrap::kDiskFull},
#ifdef EDQUOT
    {EDQUOT, errortrap::kDiskFull},
#endif
    {EROFS, errortrap::kDiskWriteProtect}, {ENXIO, errortrap::kDiskNotReady},
    {ENODEV, errortrap::kDiskNotReady},
#ifdef ENOMEDIUM
    {ENOMEDIUM, errortrap::kDiskNotReady},
#endif
    {EIO, errortrap::kDiskMediaError},
};

bool IsDriveFault(errortrap::ErrorCode code) {
  return code == errortrap::kDiskWriteProtect || code == errortrap::kDiskNotReady ||
         code == errortrap::kDiskMediaError;
}

// What DOS called a refused delete: the entry is there but may not go. The file operations
// ignore it and leave the file in place.
bool IsRefusedDelete(int err) {
  return err == EACCES || err == EPERM || err == EBUSY || err == EISDIR || err == ETXTBSY;
}

}  // namespace

errortrap::ErrorCode FromErrno(HostCall call, int err) {
  const ErrnoNumber* found = nullptr;
  for (const ErrnoNumber& row : kErrnoNumbers) {
    if (row.err == err) found = &row;
  }
  // A create the host refuses is DOS's full directory or unreplaceable file, whatever the
  // host's reason: no space for an entry, an existing name, no permission.
  if (call == HostCall::kCreate) {
    return found != nullptr && IsDriveFault(found->code) ? found->code : errortrap::kTooManyFiles;
  }
  return found != nullptr ? found->code : errortrap::kDiskMediaError;
}

bool IsHarmless(HostCall call, int err) {
  switch (call) {
    case HostCall::kLook:
      return err == ENOENT || err == ENOTDIR;
    case HostCall::kUnlink:
      return err == ENOENT || IsRefusedDelete(err);
    case HostCall::kClose:
      return err == EINTR;
    default:
      return false;
  }
}

void RaiseHostFailure(HostCall call, int err) { errortrap::RaiseError(FromErrno(call, err)); }

}  // namespace textfile
