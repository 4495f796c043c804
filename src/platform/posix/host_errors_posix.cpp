#include "platform/posix/host_errors_posix.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "errortrap/trap.h"

namespace platform {
namespace {

using textfile::HostCall;
using textfile::HostFault;

struct ErrnoNumber {
  int err = 0;
  errortrap::ErrorCode code;
};

// The drive faults keep their own numbers in every call; DOS raised them through its
// critical-error handler whatever the call was. The names the host finds bad are DOS's bad
// file names: a directory where a file was asked for, a path through something that is no
// directory, a loop of symbolic links, a name too long.
constexpr ErrnoNumber kErrnoNumbers[] = {
    {ENOENT, errortrap::kFileNotFound},    {ENOSPC, errortrap::kDiskFull},
    {EFBIG, errortrap::kDiskFull},  // beyond the file-size limit: as full as DOS knew a disk
#ifdef EDQUOT
    {EDQUOT, errortrap::kDiskFull},
#endif
    {EISDIR, errortrap::kBadFileName},     {ENOTDIR, errortrap::kBadFileName},
    {ELOOP, errortrap::kBadFileName},      {ENAMETOOLONG, errortrap::kBadFileName},
    {EROFS, errortrap::kDiskWriteProtect}, {ENXIO, errortrap::kDiskNotReady},
    {ENODEV, errortrap::kDiskNotReady},
#ifdef ENOMEDIUM
    {ENOMEDIUM, errortrap::kDiskNotReady},
#endif
    {EIO, errortrap::kDiskMediaError},
};

// A delete the host cannot make while the file is in use; DOS left such a file in place.
bool IsBusyDelete(int err) { return err == EBUSY || err == EISDIR || err == ETXTBSY; }

struct SpecialWords {
  textfile::Special what;
  std::string_view reason;
};

// The system has a word for a directory only; the others say what was found.
constexpr SpecialWords kSpecialWords[] = {
    {textfile::Special::kFifo, "Is a FIFO, not a regular file"},
    {textfile::Special::kSocket, "Is a socket, not a regular file"},
    {textfile::Special::kDevice, "Is a device, not a regular file"},
};

}  // namespace

errortrap::ErrorCode FromErrno(HostCall call, int err) {
  HostFault fault;
  if (err == EACCES || err == EPERM) fault.kind = HostFault::Kind::kRefused;
  if (err == EEXIST) fault.kind = HostFault::Kind::kNameTaken;
  for (const ErrnoNumber& row : kErrnoNumbers) {
    if (row.err == err) fault.code = row.code;
  }
  return textfile::NumberFor(call, fault);
}

bool IsHarmless(HostCall call, int err) {
  switch (call) {
    case HostCall::kLook:
      return err == ENOENT || err == ENOTDIR;
    case HostCall::kUnlink:
      return err == ENOENT || IsBusyDelete(err);
    case HostCall::kClose:
      return err == EINTR;
    default:
      return false;
  }
}

void RaiseErrno(HostCall call, int err, std::string_view name, std::string_view to) {
  errortrap::RaiseError(FromErrno(call, err),
                        textfile::SaidOf(call, err == ENOENT, name, to, std::strerror(err)));
}

void RaiseNotRegular(HostCall call, textfile::Special what, std::string_view name) {
  std::string reason = std::strerror(EISDIR);
  for (const SpecialWords& words : kSpecialWords) {
    if (words.what == what) reason = words.reason;
  }
  errortrap::RaiseError(textfile::NumberFor(what),
                        textfile::SaidOf(call, false, name, {}, std::move(reason)));
}

std::string ErrnoReasonFor(textfile::Refusal refusal) {
  return std::strerror(refusal == textfile::Refusal::kNameTaken ? EEXIST : EACCES);
}

}  // namespace platform
