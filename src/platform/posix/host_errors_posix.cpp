#include "platform/posix/host_errors_posix.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {
namespace {

using textfile::HostCall;
using Kind = textfile::HostFault::Kind;

struct ErrnoKind {
  int err = 0;
  Kind kind = Kind::kOther;
};

// The names the host finds bad are a directory where a file was asked for, a path through
// something that is no directory, a loop of symbolic links, a name too long.
constexpr ErrnoKind kErrnoKinds[] = {
    {ENOENT, Kind::kMissing},       {ENOSPC, Kind::kNoSpace},
    {EFBIG, Kind::kNoSpace},  // beyond the file-size limit: as full as DOS knew a disk
#ifdef EDQUOT
    {EDQUOT, Kind::kNoSpace},
#endif
    {EACCES, Kind::kRefused},       {EPERM, Kind::kRefused},
    {EEXIST, Kind::kNameTaken},     {EISDIR, Kind::kBadName},
    {ENOTDIR, Kind::kBadName},      {ELOOP, Kind::kBadName},
    {ENAMETOOLONG, Kind::kBadName}, {EROFS, Kind::kWriteProtected},
    {ENXIO, Kind::kNotReady},       {ENODEV, Kind::kNotReady},
#ifdef ENOMEDIUM
    {ENOMEDIUM, Kind::kNotReady},
#endif
    {EIO, Kind::kMediaError},       {EINTR, Kind::kInterrupted},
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

textfile::HostFault FaultOf(int err) {
  textfile::HostFault fault{Kind::kOther, std::strerror(err)};
  for (const ErrnoKind& row : kErrnoKinds) {
    if (row.err == err) fault.kind = row.kind;
  }
  return fault;
}

textfile::HostFault NotRegular(textfile::Special what) {
  std::string reason = std::strerror(EISDIR);
  for (const SpecialWords& words : kSpecialWords) {
    if (words.what == what) reason = words.reason;
  }
  return {textfile::FaultKindOf(what), std::move(reason)};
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

std::string ProtectedWordsOfErrno() { return std::strerror(EACCES); }

}  // namespace platform
