#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "errortrap/end_request.h"
#include "errortrap/error_code.h"
#include "errortrap/trap.h"

/// The host's file services, behind one small interface so that tests can put a
/// fault-injecting host in its place. Names are looked up exactly as given, in the current
/// directory. A host call says what happened, done or a `HostFault` with its class and the
/// host's own words, and decides nothing: the file layer maps the class to the program's number
/// and raises it, in one place (`RaiseFault`).
namespace textfile {

inline constexpr std::size_t kRecordSize = 128;

/// One record of a file: bytes 128 x n to 128 x n + 127.
using Record = std::array<std::uint8_t, kRecordSize>;

/// An open file as the host knows it.
struct HostHandle {
  int value = -1;
  auto operator<=>(const HostHandle&) const = default;
};

/// What the directory holds under a name. A file is protected against writing when its
/// owner write permission is clear (the PC's read-only attribute, which holds for every user)
/// or when the system would not let the running user write it, whoever owns it; the host
/// would still let it be deleted or replaced, so the file operations ask first.
enum class Entry { kMissing, kWritable, kProtected };

/// What a name leads to when it is not a regular file: such a name is never read or replaced.
enum class Special { kDirectory, kFifo, kSocket, kDevice };

/// The host calls, for the rules of failure that differ between them and for a fake's log.
enum class HostCall {
  kLook,
  kOpen,
  kCreate,
  kUnlink,
  kRename,
  kRead,
  kWrite,
  kSync,
  kSyncDirectory,
  kClose,
  kDrop
};

/// A host call that failed, as the host tells it: the class of the failure, which decides the
/// program's number, and the host's own words for it ("Permission denied").
struct HostFault {
  enum class Kind {
    kMissing,         // no file of the name, or no directory on its way
    kNameTaken,       // the name is another file's
    kRefused,         // refused by permission, or the file is another process's
    kNoSpace,         // no room: a full disk, a quota, a limit of the file's size
    kBadName,         // no name of a file: a directory, a loop of links, a name too long
    kNotAFile,        // a FIFO, a socket or a device
    kWriteProtected,  // the disk takes no writes
    kNotReady,        // no drive or no medium to answer
    kMediaError,      // the drive failed
    kInterrupted,     // a signal came before the call was done: it may be made again
    kOther,           // what the host has no class for
  };
  Kind kind = Kind::kOther;
  std::string words;
};

/// The class of the fault of a name that leads to `what`: a directory is no name of a file.
constexpr HostFault::Kind FaultKindOf(Special what) {
  return what == Special::kDirectory ? HostFault::Kind::kBadName : HostFault::Kind::kNotAFile;
}

/// Nothing to tell but that the call was made.
struct Done {};

/// What a host call did: done, with what it answers, or the fault that kept it from being done.
template <typename T = Done>
class [[nodiscard]] HostResult {
 public:
  HostResult() = default;
  HostResult(T value) : value_(std::move(value)) {}          // NOLINT(google-explicit-constructor)
  HostResult(HostFault fault) : fault_(std::move(fault)) {}  // NOLINT(google-explicit-constructor)

  /// True when the call was done. No conversion to bool: a result that is itself a bool (a
  /// record read, the same file) must not be taken for it.
  bool done() const { return !fault_; }
  /// What a call that was done answers.
  T& operator*() { return value_; }
  const T& operator*() const { return value_; }
  /// Why a call that was not done was not.
  const HostFault& fault() const { return *fault_; }

 private:
  T value_{};
  std::optional<HostFault> fault_;
};

class HostFile {
 public:
  virtual ~HostFile() = default;

  /// The host's own words for a file protected against writing, as it words that refusal of
  /// its own calls: the reason the file rules give when they refuse to replace such a file.
  virtual std::string ProtectedWords() const = 0;

  /// What the directory holds under `name`; a symbolic link is looked at, not followed, for
  /// its protection. A name that leads to a directory, a FIFO, socket or device, or a loop of
  /// links is a fault.
  virtual HostResult<Entry> Look(std::string_view name) = 0;
  /// Opens an existing regular file for reading, never waiting for a writer or a device.
  virtual HostResult<HostHandle> OpenExisting(std::string_view name) = 0;
  /// Creates a new, empty file for writing; never replaces anything, never follows a
  /// symbolic link: a name taken, even meanwhile, is a fault.
  virtual HostResult<HostHandle> Create(std::string_view name) = 0;
  /// Deletes `name`; a name already gone, or a file the host leaves in place because it is in
  /// use, is done.
  virtual HostResult<> Unlink(std::string_view name) = 0;
  /// True when both names lead to one file (after following links), so that renaming one
  /// over the other would leave no file; a name that is not there is no file. A name that
  /// cannot be looked up is a fault as `Look` has it.
  virtual HostResult<bool> SameFile(std::string_view name, std::string_view other) = 0;
  /// Gives the file `from` the name `to` in one step, replacing a file of that name: at
  /// every moment `to` is the old file or the new one.
  virtual HostResult<> Rename(std::string_view from, std::string_view to) = 0;
  /// Brings the directory's record of the name `name` just took to stable storage.
  virtual HostResult<> SyncDirectory(std::string_view name) = 0;
  /// Reads record `number` into `record`, a short last record padded with zero bytes; false,
  /// with `record` all zero, when the file holds no data there.
  virtual HostResult<bool> ReadRecord(HostHandle handle, std::uint32_t number, Record& record) = 0;
  /// Writes `record` as record `number`.
  virtual HostResult<> WriteRecord(HostHandle handle, std::uint32_t number,
                                   const Record& record) = 0;
  /// Brings what was written to stable storage; a write error that only surfaces here is its
  /// fault.
  virtual HostResult<> Sync(HostHandle handle) = 0;
  /// Closes the file; the handle is released even when this fails.
  virtual HostResult<> Close(HostHandle handle) = 0;
  /// Closes a file given up after a failure, reporting nothing.
  virtual void Drop(HostHandle handle) noexcept = 0;
};

/// The program's number for a call that failed so, whatever the host: a refusal is 70 when the
/// call changes the disk and 57 when it only reads; a create that loses the name to another
/// process is 58, one that fails otherwise, but for a drive fault, a bad name or what is no
/// file, 67; a fault of no class is 72.
errortrap::ErrorCode NumberFor(HostCall call, HostFault::Kind kind);

/// What the host said of a call on `name` (and `to`, the new name of a rename) that failed
/// for `reason`, in its own words, for the line on standard error: the name it is about (a
/// rename is refused for the name it would take, unless `source_gone`), what was being done
/// ("cannot rename AE.BAT to AE.BAK") and the reason.
errortrap::HostSaid SaidOf(HostCall call, bool source_gone, std::string_view name,
                           std::string_view to, std::string reason);
/// What the host said of a call on `name` (and `to`) that failed with `fault`.
errortrap::HostSaid SaidOf(HostCall call, const HostFault& fault, std::string_view name,
                           std::string_view to = {});

/// The failure of a host call on `name` (and `to`): the number of the fault's class for the
/// call, raised with the host's words. The one place a host's fault becomes the program's.
[[noreturn]] void RaiseFault(HostCall call, const HostFault& fault, std::string_view name,
                             std::string_view to = {});

/// Raises `code` for a refusal that the file rules make where the host would go ahead (a
/// protected file that may not be replaced), for the reason `reason`.
[[noreturn]] void RaiseRefusal(errortrap::ErrorCode code, HostCall call, std::string reason,
                               std::string_view name, std::string_view to = {});

/// Makes a host call again for as long as the host tells that a signal interrupted it, with a
/// safe point of the run that `end` tells of between the tries: an end asked for meanwhile
/// ends the run there, unless its end sequence runs, whose own file work goes on to its end. What
/// the last try answered.
template <typename Call>
auto Uninterrupted(const errortrap::EndState& end, Call call) -> decltype(call()) {
  for (;;) {
    auto result = call();
    if (result.done() || result.fault().kind != HostFault::Kind::kInterrupted) return result;
    end.CheckEndRequest();
  }
}

/// What a host call that was done answers; a fault is raised as `RaiseFault` raises it.
template <typename T>
T OrRaise(HostCall call, HostResult<T> result, std::string_view name, std::string_view to = {}) {
  if (!result.done()) RaiseFault(call, result.fault(), name, to);
  return std::move(*result);
}

}  // namespace textfile
