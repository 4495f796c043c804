#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "errortrap/error_code.h"
#include "errortrap/trap.h"

/// The host's file services, behind one small interface so that tests can put a
/// fault-injecting host in its place. Names are looked up exactly as given, in the current
/// directory. Every call raises its failure through the trap right where the host reported it,
/// with the program's number (each host reads its own error numbers, by the rules of
/// `NumberFor`) and the host's own words for it.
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

/// A refusal that the file rules make where the host itself would go ahead: a name held by a
/// protected file, which may not be replaced; a protected file in the way of a rename.
enum class Refusal { kNameTaken, kProtected };

class HostFile {
 public:
  virtual ~HostFile() = default;

  /// The host's own words for `refusal`, as it words the same refusal of its own calls.
  virtual std::string ReasonFor(Refusal refusal) const = 0;

  /// What the directory holds under `name`; a symbolic link is looked at, not followed, for
  /// its protection, but a name that leads to a directory raises 64, one that leads to a FIFO,
  /// socket or device 68, and a loop of links 64.
  virtual Entry Look(std::string_view name) = 0;
  /// Opens an existing regular file for reading, never waiting for a writer or a device.
  /// 53 when there is none; 64 for a directory, 68 for a FIFO, socket or device.
  virtual HostHandle OpenExisting(std::string_view name) = 0;
  /// Creates a new, empty file for writing; never replaces anything, never follows a
  /// symbolic link. 58 when the name was taken meanwhile, 67 when the host refuses otherwise.
  virtual HostHandle Create(std::string_view name) = 0;
  /// Deletes `name`; a name already gone raises nothing.
  virtual void Unlink(std::string_view name) = 0;
  /// True when both names lead to one file (after following links), so that renaming one
  /// over the other would leave no file; a name that is not there is no file. A name that
  /// cannot be looked up raises as `Look` does.
  virtual bool SameFile(std::string_view name, std::string_view other) = 0;
  /// Gives the file `from` the name `to` in one step, replacing a file of that name: at
  /// every moment `to` is the old file or the new one. 53 when `from` is gone.
  virtual void Rename(std::string_view from, std::string_view to) = 0;
  /// Brings the directory's record of the name `name` just took to stable storage.
  virtual void SyncDirectory(std::string_view name) = 0;
  /// Reads record `number` into `record`, a short last record padded with zero bytes; false,
  /// with `record` all zero, when the file holds no data there.
  virtual bool ReadRecord(HostHandle handle, std::uint32_t number, Record& record) = 0;
  /// Writes `record` as record `number`. 61 when the disk is full.
  virtual void WriteRecord(HostHandle handle, std::uint32_t number, const Record& record) = 0;
  /// Brings what was written to stable storage; a write error that only surfaces here is raised.
  virtual void Sync(HostHandle handle) = 0;
  /// Closes the file; the handle is released even when this raises.
  virtual void Close(HostHandle handle) = 0;
  /// Closes a file given up after a failure, reporting nothing.
  virtual void Drop(HostHandle handle) noexcept = 0;
};

/// A host's failure as the table of its own error numbers reads it, before the call it came
/// from decides the program's number: a refusal by permission, a name another process took
/// just now, or the number the table gives (none when the table lacks the error).
struct HostFault {
  enum class Kind { kNumbered, kRefused, kNameTaken };
  Kind kind = Kind::kNumbered;
  std::optional<errortrap::ErrorCode> code;
};

/// The program's number for a call that failed so, whatever the host: a refusal is 70 when the
/// call changes the disk and 57 when it only reads; a create that loses the name to another
/// process is 58, one that fails otherwise, but for a drive fault or a bad name, 67; an error
/// the table lacks is 72.
errortrap::ErrorCode NumberFor(HostCall call, HostFault fault);

/// The program's number for a name that leads to `what`: 64 for a directory, 68 otherwise.
errortrap::ErrorCode NumberFor(Special what);

/// What the host said of a call on `name` (and `to`, the new name of a rename) that failed
/// for `reason`, in its own words, for the line on standard error: the name it is about (a
/// rename is refused for the name it would take, unless `source_gone`), what was being done
/// ("cannot rename AE.BAT to AE.BAK") and the reason.
errortrap::HostSaid SaidOf(HostCall call, bool source_gone, std::string_view name,
                           std::string_view to, std::string reason);

/// Raises `code` for a refusal that the file rules make where the host would go ahead (a
/// protected file that may not be replaced), in the host's `reason` for it.
[[noreturn]] void RaiseRefusal(errortrap::ErrorCode code, HostCall call, std::string reason,
                               std::string_view name, std::string_view to = {});

}  // namespace textfile
