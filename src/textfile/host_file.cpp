// The rules of a host's failure that hold whatever the host: the number of each class of
// fault, what a call changes it to (a refusal, a name taken, a create refused), the words of
// what was being done, and the one raise of them all. Each host reads its own error numbers
// into a `HostFault` with its own words.
#include "textfile/host_file.h"

#include <string>
#include <utility>

#include "errortrap/trap.h"

namespace textfile {
namespace {

// A drive's fault, a bad name and what is no file are told as they are, in a create too.
bool KeepsItsNumberInACreate(HostFault::Kind kind) {
  using Kind = HostFault::Kind;
  return kind == Kind::kWriteProtected || kind == Kind::kNotReady || kind == Kind::kMediaError ||
         kind == Kind::kBadName || kind == Kind::kNotAFile;
}

struct KindNumber {
  HostFault::Kind kind = HostFault::Kind::kOther;
  errortrap::ErrorCode code;
};

// The drive faults keep their own numbers in every call; DOS raised them through its
// critical-error handler whatever the call was. The names the host finds bad are DOS's bad
// file names; what is no file at all is a device DOS could not use.
constexpr KindNumber kKindNumbers[] = {
    {HostFault::Kind::kMissing, errortrap::kFileNotFound},
    {HostFault::Kind::kNoSpace, errortrap::kDiskFull},
    {HostFault::Kind::kBadName, errortrap::kBadFileName},
    {HostFault::Kind::kNotAFile, errortrap::kDeviceUnavailable},
    {HostFault::Kind::kWriteProtected, errortrap::kDiskWriteProtect},
    {HostFault::Kind::kNotReady, errortrap::kDiskNotReady},
    {HostFault::Kind::kMediaError, errortrap::kDiskMediaError},
};

// The number of a class whatever the call; a class without one of its own is a fault of the
// drive.
errortrap::ErrorCode NumberOf(HostFault::Kind kind) {
  for (const KindNumber& row : kKindNumbers) {
    if (row.kind == kind) return row.code;
  }
  return errortrap::kDiskMediaError;
}

// A call that would change what the disk holds; the others only read it.
bool ChangesTheDisk(HostCall call) {
  return call != HostCall::kLook && call != HostCall::kOpen && call != HostCall::kRead;
}

struct CallVerb {
  HostCall call;
  std::string_view verb;
};

constexpr CallVerb kCallVerbs[] = {
    {HostCall::kLook, "cannot look up"},
    {HostCall::kOpen, "cannot open"},
    {HostCall::kCreate, "cannot create"},
    {HostCall::kUnlink, "cannot delete"},
    {HostCall::kRename, "cannot rename"},
    {HostCall::kRead, "cannot read"},
    {HostCall::kWrite, "cannot write"},
    {HostCall::kSync, "cannot sync"},
    {HostCall::kSyncDirectory, "cannot sync the directory entry of"},
    {HostCall::kClose, "cannot close"},
    {HostCall::kDrop, "cannot close"},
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

}  // namespace

errortrap::HostSaid SaidOf(HostCall call, bool source_gone, std::string_view name,
                           std::string_view to, std::string reason) {
  std::string_view subject = call == HostCall::kRename && !source_gone && !to.empty() ? to : name;
  return {std::string(subject), Doing(call, name, to), std::move(reason)};
}

errortrap::ErrorCode NumberFor(HostCall call, HostFault::Kind kind) {
  using Kind = HostFault::Kind;
  if (kind == Kind::kRefused) {
    return ChangesTheDisk(call) ? errortrap::kDiskWriteProtect : errortrap::kDeviceIoError;
  }
  // The name was free a moment ago, or the file of that name was just deleted: another
  // process took it in between.
  if (call == HostCall::kCreate && kind == Kind::kNameTaken) return errortrap::kFileAlreadyExists;
  // Any other create the host refuses is DOS's full directory, whatever the host's reason:
  // no space for an entry, a directory on the way that is not there.
  if (call == HostCall::kCreate && !KeepsItsNumberInACreate(kind)) return errortrap::kTooManyFiles;
  return NumberOf(kind);
}

errortrap::HostSaid SaidOf(HostCall call, const HostFault& fault, std::string_view name,
                           std::string_view to) {
  return SaidOf(call, fault.kind == HostFault::Kind::kMissing, name, to, fault.words);
}

void RaiseFault(HostCall call, const HostFault& fault, std::string_view name, std::string_view to) {
  errortrap::RaiseError(NumberFor(call, fault.kind), SaidOf(call, fault, name, to));
}

void RaiseRefusal(errortrap::ErrorCode code, HostCall call, std::string reason,
                  std::string_view name, std::string_view to) {
  errortrap::RaiseError(code, SaidOf(call, false, name, to, std::move(reason)));
}

}  // namespace textfile
