#include "textfile/host_file.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "errortrap/trap.h"

namespace textfile {
namespace {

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

bool IsDriveFault(errortrap::ErrorCode code) {
  return code == errortrap::kDiskWriteProtect || code == errortrap::kDiskNotReady ||
         code == errortrap::kDiskMediaError;
}

// A call that would change what the disk holds; the others only read it.
bool ChangesTheDisk(HostCall call) {
  return call != HostCall::kLook && call != HostCall::kOpen && call != HostCall::kRead;
}

// A delete the host cannot make while the file is in use; DOS left such a file in place.
bool IsBusyDelete(int err) { return err == EBUSY || err == EISDIR || err == ETXTBSY; }

struct CallVerb {
  HostCall call;
  std::string_view verb;
};

constexpr CallVerb kCallVerbs[] = {
    {HostCall::kLook, "cannot look up"},  {HostCall::kOpen, "cannot open"},
    {HostCall::kCreate, "cannot create"}, {HostCall::kUnlink, "cannot delete"},
    {HostCall::kRename, "cannot rename"}, {HostCall::kRead, "cannot read"},
    {HostCall::kWrite, "cannot write"},   {HostCall::kSync, "cannot sync"},
    {HostCall::kClose, "cannot close"},   {HostCall::kDrop, "cannot close"},
};

// "cannot rename AE.BAT to AE.BAK": the call and the names it was given.
std::string Doing(HostCall call, std::string_view name, std::string_view to) {
  std::string doing;
  for (const CallVerb& words : kCallVerbs) {
    if (words.call == call) doing = words.verb;
  }
  if (!name.empty()) {
    doing += ' ';
    doing += name;
  }
  if (!to.empty()) {
    doing += " to ";
    doing += to;
  }
  return doing;
}

errortrap::HostSaid Said(HostCall call, int err, std::string_view name, std::string_view to) {
  return SaidOf(call, err, err == ENOENT, name, to, std::strerror(err));
}

struct SpecialWords {
  Special what;
  std::string_view reason;
};

constexpr SpecialWords kSpecialWords[] = {
    {Special::kDirectory, "Is a directory"},
    {Special::kFifo, "Is a FIFO, not a regular file"},
    {Special::kSocket, "Is a socket, not a regular file"},
    {Special::kDevice, "Is a device, not a regular file"},
};

}  // namespace

errortrap::HostSaid SaidOf(HostCall call, int err, bool source_gone, std::string_view name,
                           std::string_view to, std::string reason) {
  std::string_view subject = call == HostCall::kRename && !source_gone && !to.empty() ? to : name;
  return {err, std::string(subject), Doing(call, name, to), std::move(reason)};
}

errortrap::ErrorCode NumberFor(HostCall call, HostFault fault) {
  if (fault.kind == HostFault::Kind::kRefused) {
    return ChangesTheDisk(call) ? errortrap::kDiskWriteProtect : errortrap::kDeviceIoError;
  }
  // The name was free a moment ago, or the file of that name was just deleted: another
  // process took it in between.
  if (call == HostCall::kCreate && fault.kind == HostFault::Kind::kNameTaken) {
    return errortrap::kFileAlreadyExists;
  }
  // Any other create the host refuses is DOS's full directory, whatever the host's reason:
  // no space for an entry, a directory on the way that is not there.
  if (call == HostCall::kCreate) {
    bool own_number =
        fault.code && (IsDriveFault(*fault.code) || *fault.code == errortrap::kBadFileName);
    return own_number ? *fault.code : errortrap::kTooManyFiles;
  }
  return fault.code.value_or(errortrap::kDiskMediaError);
}

errortrap::ErrorCode FromErrno(HostCall call, int err) {
  HostFault fault;
  if (err == EACCES || err == EPERM) fault.kind = HostFault::Kind::kRefused;
  if (err == EEXIST) fault.kind = HostFault::Kind::kNameTaken;
  for (const ErrnoNumber& row : kErrnoNumbers) {
    if (row.err == err) fault.code = row.code;
  }
  return NumberFor(call, fault);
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

void RaiseHostFailure(HostCall call, int err, std::string_view name, std::string_view to) {
  errortrap::RaiseError(FromErrno(call, err), Said(call, err, name, to));
}

void RaiseRefusal(errortrap::ErrorCode code, HostCall call, int err, std::string_view name,
                  std::string_view to) {
  errortrap::RaiseError(code, Said(call, err, name, to));
}

void RaiseNotRegular(HostCall call, Special what, std::string_view name) {
  errortrap::HostSaid said{0, std::string(name), Doing(call, name, {}), ""};
  for (const SpecialWords& words : kSpecialWords) {
    if (words.what == what) said.reason = words.reason;
  }
  if (what == Special::kDirectory) said.err = EISDIR;
  errortrap::RaiseError(
      what == Special::kDirectory ? errortrap::kBadFileName : errortrap::kDeviceUnavailable,
      std::move(said));
}

}  // namespace textfile
