#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "textfile/host_file.h"

namespace testing_support {

/// One host call as the fake saw it; tests compare these whole.
struct LoggedCall {
  LoggedCall(textfile::HostCall kind, std::string file, int on_handle = 0,
             std::optional<std::uint32_t> record_number = {}, int failed_with = 0,
             std::string new_name = {})
      : call(kind),
        name(std::move(file)),
        handle(on_handle),
        record(record_number),
        err(failed_with),
        to(std::move(new_name)) {}

  textfile::HostCall call;
  std::string name;                     // the file (a rename's old name); empty: unknown handle
  int handle = 0;                       // the handle given out or used; 0 for a call by name
  std::optional<std::uint32_t> record;  // the record read or written
  int err = 0;                          // the errno the call failed with; 0 when it did not
  std::string to;                       // a rename's new name
  bool operator==(const LoggedCall&) const = default;
};

/// "write AE.BAT #3 record 0 failed 28", for the messages of a failing comparison.
std::ostream& operator<<(std::ostream& out, const LoggedCall& call);

/// An in-memory host for the file operations: files seeded and read back byte for byte,
/// write protection, a log of every call, and faults injected by call number or by kind. It
/// behaves as the POSIX host run by root: a delete or a rename removes a protected file too, a
/// create refuses any existing name, and an open file outlives the deletion of its name. A
/// failing call (injected or not) does nothing and answers the fault the POSIX host answers for
/// its errno, on every platform; a name seeded as a directory, FIFO, socket or device is
/// refused as the real host refuses it.
/// Misuse (a handle closed twice, used after its close, or never given out) is logged, never
/// fatal.
class FakeHostFile : public textfile::HostFile {
 public:
  /// Puts a file of these bytes under `name`, replacing any there.
  void Seed(std::string_view name, std::string_view bytes, bool protect = false);
  /// Puts a directory, FIFO, socket or device under `name`, replacing any file there.
  void SeedSpecial(std::string_view name, textfile::Special what);
  /// Gives the existing file `existing` the further name `name`, as a hard link does: both
  /// names lead to one file.
  void Link(std::string_view name, std::string_view existing);
  /// Clears (or sets again) the owner write permission of an existing file.
  void Protect(std::string_view name, bool protect = true);
  bool Exists(std::string_view name) const;
  /// The bytes under `name`; empty when there is none.
  std::string Bytes(std::string_view name) const;
  /// Every name in the directory, in order.
  std::vector<std::string> Names() const;

  /// Fails host call number `number`, counting every call from 1, with `err`.
  void FailCall(std::size_t number, int err);
  /// Fails the next call of this kind with `err`.
  void FailNext(textfile::HostCall call, int err);
  /// Throws `what` from the next call of this kind instead of making it (no memory for the
  /// host's own bookkeeping, say), before the call does anything.
  void ThrowNext(textfile::HostCall call, std::exception_ptr what);
  /// Fails every call of this kind from now on with `err`: a drive that stays not ready.
  void FailEvery(textfile::HostCall call, int err);

  /// Host calls so far, of every kind.
  std::size_t calls() const { return calls_; }
  /// Injected faults that have fired.
  std::size_t faults_fired() const { return faults_fired_; }
  /// Names of the files whose handles are open, once per handle.
  std::vector<std::string> OpenNames() const;

  /// No files, no faults, an empty log and the call count back at 0: a fresh host for a run.
  void Reset();

  /// The calls of this kind, in order.
  std::vector<LoggedCall> CallsOf(textfile::HostCall call) const;

  /// Every call, in order, as it was made and how it ended.
  std::vector<LoggedCall> log;
  /// What was done wrong with handles; stays empty in a sound run.
  std::vector<std::string> misuse;
  /// Called at the start of every call with its number (from 1), to look at the program's
  /// state at that moment.
  std::function<void(std::size_t number)> on_call;

  std::string ProtectedWords() const override;
  textfile::HostResult<textfile::Entry> Look(std::string_view name) override;
  textfile::HostResult<textfile::HostHandle> OpenExisting(std::string_view name) override;
  textfile::HostResult<textfile::HostHandle> Create(std::string_view name) override;
  textfile::HostResult<> Unlink(std::string_view name) override;
  textfile::HostResult<bool> SameFile(std::string_view name, std::string_view other) override;
  textfile::HostResult<> Rename(std::string_view from, std::string_view to) override;
  textfile::HostResult<> SyncDirectory(std::string_view name) override;
  textfile::HostResult<bool> ReadRecord(textfile::HostHandle handle, std::uint32_t number,
                                        textfile::Record& record) override;
  textfile::HostResult<> WriteRecord(textfile::HostHandle handle, std::uint32_t number,
                                     const textfile::Record& record) override;
  textfile::HostResult<> Sync(textfile::HostHandle handle) override;
  textfile::HostResult<> Close(textfile::HostHandle handle) override;
  void Drop(textfile::HostHandle handle) noexcept override;

 private:
  struct File {
    std::string bytes;
    bool protect = false;
    std::optional<textfile::Special> special;
  };
  struct Handle {
    std::string name;
    std::shared_ptr<File> file;
    bool writable = false;
    bool open = true;
  };
  struct Fault {
    std::size_t number = 0;  // 0: by kind
    textfile::HostCall call = textfile::HostCall::kLook;
    int err = 0;
    bool every = false;
    std::exception_ptr thrown;  // thrown instead of failing with err
  };

  // Counts the call, logs it, and answers the errno of a fault that fires on it, or 0.
  int Begin(LoggedCall call);
  // The open handle, or none (logged as misuse) when it is closed or was never given out.
  Handle* Find(textfile::HostHandle handle, std::string_view what);
  // The fault the real host gives for a name that is no regular file; none for a file.
  std::optional<textfile::HostFault> SpecialFault(std::string_view name) const;
  // Logs the call's failure with `err`: its fault, or none for a harmless one, after which
  // the call does nothing.
  std::optional<textfile::HostFault> Failed(textfile::HostCall call, int err);
  // The call on an open or closed handle, named by the file it was given out for.
  LoggedCall OnHandle(textfile::HostCall call, textfile::HostHandle handle) const;
  textfile::HostHandle Give(std::string_view name, std::shared_ptr<File> file, bool writable);

  std::map<std::string, std::shared_ptr<File>, std::less<>> files_;
  std::map<int, Handle> handles_;
  std::vector<Fault> faults_;
  int next_handle_ = 3;
  std::size_t calls_ = 0;
  std::size_t faults_fired_ = 0;
};

}  // namespace testing_support
