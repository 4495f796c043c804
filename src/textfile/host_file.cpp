// The rules of a host's failure that hold whatever the host: which number a call gets for a
// refusal, a name taken or a create refused, and the words of what was being done. Each host
// reads its own error numbers into a `HostFault` and brings its own reason.
#include "textfile/host_file.h"

#include <string>
#include <utility>

#include "errortrap/trap.h"

namespace textfile {
namespace {

bool IsDriveFault(errortrap::ErrorCode code) {
  return code == errortrap::kDiskWriteProtect || code == errortrap::kDiskNotReady ||
         code == errortrap::kDiskMediaError;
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

errortrap::ErrorCode NumberFor(Special what) {
  return what == Special::kDirectory ? errortrap::kBadFileName : errortrap::kDeviceUnavailable;
}

void RaiseRefusal(errortrap::ErrorCode code, HostCall call, std::string reason,
                  std::string_view name, std::string_view to) {
  errortrap::RaiseError(code, SaidOf(call, false, name, to, std::move(reason)));
}

}  // namespace textfile
