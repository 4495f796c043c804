/*
 * Answers the operations of textfile::HostFile from memory, so that a test can watch a run and
 * make it fail at a chosen call. An operation first goes through Begin, which counts and logs the
 * call and answers the errno of any injected fault, and only then changes files or handles. An
 * errno, injected or found by the operation itself, is written to the newest log entry, and Failed
 * turns it into the answer where there is one to give. Names and handles share File objects
 * through shared_ptr, which is what makes hard links, renames and reads after a delete work.
 */
#include "support/fake_host_file.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/posix/host_errors_posix.h"

namespace testing_support {
namespace {

using textfile::HostCall;
using textfile::HostResult;

// Indexed by the numeric value of HostCall, so the order here must follow the enumerators; a new
// kind of call needs its word at the same position.
constexpr std::string_view kCallNames[] = {"look",           "open",  "create", "unlink",
                                           "rename",         "read",  "write",  "sync",
                                           "sync directory", "close", "drop"};

std::string_view NameOfCall(HostCall call) { return kCallNames[static_cast<std::size_t>(call)]; }

std::size_t OffsetOf(std::uint32_t number) {
  // The cast comes before the multiplication so that the product is computed in std::size_t, not
  // in 32 bits.
  return static_cast<std::size_t>(number) * textfile::kRecordSize;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const LoggedCall& call) {
  out << NameOfCall(call.call) << ' ' << (call.name.empty() ? "?" : call.name);
  if (!call.to.empty()) out << ' ' << call.to;
  if (call.handle != 0) out << " #" << call.handle;
  if (call.record) out << " record " << *call.record;
  if (call.err != 0) out << " failed " << call.err;
  return out;
}

std::vector<LoggedCall> FakeHostFile::CallsOf(HostCall call) const {
  std::vector<LoggedCall> calls;
  for (const LoggedCall& logged : log) {
    if (logged.call == call) calls.push_back(logged);
  }
  return calls;
}

void FakeHostFile::Seed(std::string_view name, std::string_view bytes, bool protect) {
  // Makes a new File instead of overwriting the old one, so open handles and other linked names
  // keep the earlier bytes.
  files_[std::string(name)] =
      std::make_shared<File>(File{std::string(bytes), protect, std::nullopt});
}

void FakeHostFile::SeedSpecial(std::string_view name, textfile::Special what) {
  files_[std::string(name)] = std::make_shared<File>(File{"", false, what});
}

void FakeHostFile::Link(std::string_view name, std::string_view existing) {
  auto at = files_.find(existing);
  // Copies the pointer, not the bytes: a write through either name shows under both, and SameFile
  // finds them equal. An unknown `existing` leaves everything as it was.
  if (at != files_.end()) files_[std::string(name)] = at->second;
}

void FakeHostFile::Protect(std::string_view name, bool protect) {
  auto at = files_.find(name);
  if (at != files_.end()) at->second->protect = protect;
}

bool FakeHostFile::Exists(std::string_view name) const { return files_.find(name) != files_.end(); }

std::string FakeHostFile::Bytes(std::string_view name) const {
  auto at = files_.find(name);
  return at == files_.end() ? std::string() : at->second->bytes;
}

std::vector<std::string> FakeHostFile::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, file] : files_) names.push_back(name);
  return names;
}

void FakeHostFile::FailCall(std::size_t number, int err) {
  // A zero is dropped here because Begin reads number 0 as a fault chosen by kind.
  if (number != 0) faults_.push_back({number, {}, err, false, nullptr});  // calls count from 1
}

void FakeHostFile::FailNext(HostCall call, int err) {
  faults_.push_back({0, call, err, false, nullptr});
}

void FakeHostFile::ThrowNext(HostCall call, std::exception_ptr what) {
  faults_.push_back({0, call, 0, false, std::move(what)});
}

void FakeHostFile::FailEvery(HostCall call, int err) {
  faults_.push_back({0, call, err, true, nullptr});
}

std::vector<std::string> FakeHostFile::OpenNames() const {
  std::vector<std::string> names;
  for (const auto& [value, handle] : handles_) {
    if (handle.open) names.push_back(handle.name);
  }
  return names;
}

// Replaces the whole object, so on_call and misuse are cleared too and handle numbers start at 3
// again. Handles given out earlier are unknown afterwards.
void FakeHostFile::Reset() { *this = FakeHostFile(); }

int FakeHostFile::Begin(LoggedCall call) {
  ++calls_;
  // Runs before the call is logged and before faults are searched, so the hook sees the log
  // without this call, and a fault it adds can still fire on this very call.
  if (on_call) on_call(calls_);
  log.push_back(std::move(call));
  for (auto at = faults_.begin(); at != faults_.end(); ++at) {
    // Faults are tried in the order they were added and the first match ends the search. After
    // FailEvery for a kind, a later FailNext for that kind is therefore not reached.
    bool fires = at->number != 0 ? at->number == calls_ : at->call == log.back().call;
    if (!fires) continue;
    // Copied out first, because the erase below invalidates `at`.
    int err = at->err;
    std::exception_ptr thrown = at->thrown;
    if (!at->every) faults_.erase(at);
    ++faults_fired_;
    // The entry stays in the log with err 0, since Failed is not reached when the call throws.
    if (thrown) std::rethrow_exception(thrown);
    return err;
  }
  return 0;
}

std::optional<textfile::HostFault> FakeHostFile::SpecialFault(std::string_view name) const {
  auto at = files_.find(name);
  // A missing name gives no fault here, so callers must deal with absence themselves.
  if (at == files_.end() || !at->second->special) return std::nullopt;
  return platform::NotRegular(*at->second->special);
}

std::optional<textfile::HostFault> FakeHostFile::Failed(HostCall call, int err) {
  // Relies on the newest entry being the one Begin added for this call, and records the errno even
  // when it is harmless and no fault is answered.
  log.back().err = err;
  if (platform::IsHarmless(call, err)) return std::nullopt;
  return platform::FaultOf(err);
}

FakeHostFile::Handle* FakeHostFile::Find(textfile::HostHandle handle, std::string_view what) {
  auto at = handles_.find(handle.value);
  if (at != handles_.end() && at->second.open) return &at->second;
  // Closed handles stay in the map, and their numbers are not given out again before a Reset, so
  // the message can tell a closed handle from an unknown one.
  misuse.push_back(std::string(what) + " of " + (at == handles_.end() ? "an unknown" : "a closed") +
                   " handle " + std::to_string(handle.value));
  return nullptr;
}

textfile::HostHandle FakeHostFile::Give(std::string_view name, std::shared_ptr<File> file,
                                        bool writable) {
  int value = next_handle_++;
  handles_[value] = Handle{std::string(name), std::move(file), writable};
  // The number is not known when Begin logs the call, so it is filled in afterwards.
  log.back().handle = value;
  return textfile::HostHandle{value};
}

LoggedCall FakeHostFile::OnHandle(HostCall call, textfile::HostHandle handle) const {
  auto at = handles_.find(handle.value);
  return {call, at == handles_.end() ? std::string() : at->second.name, handle.value};
}

std::string FakeHostFile::ProtectedWords() const { return platform::ProtectedWordsOfErrno(); }

HostResult<textfile::Entry> FakeHostFile::Look(std::string_view name) {
  if (int err = Begin({HostCall::kLook, std::string(name)}); err != 0) {
    if (auto fault = Failed(HostCall::kLook, err)) return *fault;
    return textfile::Entry::kMissing;
  }
  if (auto fault = SpecialFault(name)) return *fault;
  auto at = files_.find(name);
  if (at == files_.end()) return textfile::Entry::kMissing;
  return at->second->protect ? textfile::Entry::kProtected : textfile::Entry::kWritable;
}

HostResult<textfile::HostHandle> FakeHostFile::OpenExisting(std::string_view name) {
  int err = Begin({HostCall::kOpen, std::string(name)});
  // Searched after Begin, because the on_call hook may have added or removed the file.
  auto at = files_.find(name);
  if (err == 0 && at == files_.end()) err = ENOENT;
  // There is no handle to give after a failure, so even an errno that Failed calls harmless is
  // answered with a fault, a default one.
  if (err != 0) return Failed(HostCall::kOpen, err).value_or(textfile::HostFault{});
  if (auto fault = SpecialFault(name)) return *fault;
  return Give(name, at->second, false);
}

HostResult<textfile::HostHandle> FakeHostFile::Create(std::string_view name) {
  int err = Begin({HostCall::kCreate, std::string(name)});
  if (err == 0 && Exists(name)) err = EEXIST;
  if (err != 0) return Failed(HostCall::kCreate, err).value_or(textfile::HostFault{});
  auto file = std::make_shared<File>();
  files_[std::string(name)] = file;
  return Give(name, file, true);
}

HostResult<> FakeHostFile::Unlink(std::string_view name) {
  int err = Begin({HostCall::kUnlink, std::string(name)});
  auto at = files_.find(name);
  if (err == 0 && at == files_.end()) err = ENOENT;
  // `at` may be dereferenced only while err is 0, since a missing name has already set ENOENT.
  if (err == 0 && at->second->special == textfile::Special::kDirectory) err = EISDIR;
  if (err != 0) {
    if (auto fault = Failed(HostCall::kUnlink, err)) return *fault;
    return {};
  }
  // Only the name goes; the File lives on while a handle or another name holds it.
  files_.erase(at);
  return {};
}

HostResult<bool> FakeHostFile::SameFile(std::string_view name, std::string_view other) {
  // Logged as a look with the second name in `to`, so a fault set for kLook can fire here as well.
  if (int err = Begin({HostCall::kLook, std::string(name), 0, {}, 0, std::string(other)});
      err != 0) {
    if (auto fault = Failed(HostCall::kLook, err)) return *fault;
    return false;
  }
  auto first = files_.find(name);
  auto second = files_.find(other);
  // Compares the File objects, not their bytes: two files seeded with equal text are different
  // files, and a missing name equals nothing.
  return first != files_.end() && second != files_.end() && first->second == second->second;
}

HostResult<> FakeHostFile::SyncDirectory(std::string_view name) {
  // The name is not checked against the files; only an injected fault makes this fail.
  if (int err = Begin({HostCall::kSyncDirectory, std::string(name)}); err != 0) {
    if (auto fault = Failed(HostCall::kSyncDirectory, err)) return *fault;
  }
  return {};
}

HostResult<> FakeHostFile::Rename(std::string_view from, std::string_view to) {
  int err = Begin({HostCall::kRename, std::string(from), 0, {}, 0, std::string(to)});
  auto at = files_.find(from);
  if (err == 0 && at == files_.end()) err = ENOENT;
  auto onto = files_.find(to);
  if (err == 0 && onto != files_.end() && onto->second->special == textfile::Special::kDirectory) {
    err = EISDIR;
  }
  if (err != 0) return Failed(HostCall::kRename, err).value_or(textfile::HostFault{});
  // Two names of one file stay as they are, as rename(2) leaves them.
  if (onto != files_.end() && onto->second == at->second) return {};
  // Held in its own pointer because the erase invalidates `at`. The assignment then replaces
  // whatever file stood under the new name.
  std::shared_ptr<File> file = at->second;
  files_.erase(at);
  files_[std::string(to)] = file;
  return {};
}

HostResult<bool> FakeHostFile::ReadRecord(textfile::HostHandle handle, std::uint32_t number,
                                          textfile::Record& record) {
  // Cleared first, so a short last record ends in zeros: a file holding "old" reads as those three
  // bytes and then zeros.
  record.fill(0);
  LoggedCall call = OnHandle(HostCall::kRead, handle);
  call.record = number;
  int err = Begin(std::move(call));
  // The handle is looked up only when no fault was injected, so an injected failure does not also
  // count as misuse.
  Handle* open = err == 0 ? Find(handle, "read") : nullptr;
  if (err == 0 && open == nullptr) err = EBADF;
  if (err != 0) return Failed(HostCall::kRead, err).value_or(textfile::HostFault{});
  const std::string& bytes = open->file->bytes;
  std::size_t offset = OffsetOf(number);
  // The end of the file is an answer, not a fault; an empty file gives false already for record 0.
  if (offset >= bytes.size()) return false;
  std::size_t count = std::min(textfile::kRecordSize, bytes.size() - offset);
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), count, record.begin());
  return true;
}

HostResult<> FakeHostFile::WriteRecord(textfile::HostHandle handle, std::uint32_t number,
                                       const textfile::Record& record) {
  LoggedCall call = OnHandle(HostCall::kWrite, handle);
  call.record = number;
  int err = Begin(std::move(call));
  Handle* open = err == 0 ? Find(handle, "write") : nullptr;
  if (err == 0 && (open == nullptr || !open->writable)) {
    // Find has already noted an unknown or closed handle, so only the read-only case is added
    // here. Both end in EBADF.
    if (open != nullptr) misuse.emplace_back("write of a handle open for reading");
    err = EBADF;
  }
  if (err != 0) return Failed(HostCall::kWrite, err).value_or(textfile::HostFault{});
  std::string& bytes = open->file->bytes;
  std::size_t offset = OffsetOf(number);
  // Grows the file but does not shrink it. Writing record 2 of an empty file makes three records,
  // the first two all zeros.
  if (bytes.size() < offset + textfile::kRecordSize) bytes.resize(offset + textfile::kRecordSize);
  std::copy(record.begin(), record.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  return {};
}

HostResult<> FakeHostFile::Sync(textfile::HostHandle handle) {
  int err = Begin(OnHandle(HostCall::kSync, handle));
  if (err == 0 && Find(handle, "sync") == nullptr) err = EBADF;
  if (err != 0) return Failed(HostCall::kSync, err).value_or(textfile::HostFault{});
  return {};
}

HostResult<> FakeHostFile::Close(textfile::HostHandle handle) {
  int err = Begin(OnHandle(HostCall::kClose, handle));
  // The handle is released whatever the close reports, as on the real host.
  Handle* open = Find(handle, "close");
  if (open != nullptr) open->open = false;
  if (err == 0 && open == nullptr) err = EBADF;
  if (err != 0) {
    // A harmless errno falls through to success, though the log keeps it.
    if (auto fault = Failed(HostCall::kClose, err)) return *fault;
  }
  return {};
}

void FakeHostFile::Drop(textfile::HostHandle handle) noexcept {
  // A drop reports nothing, so a fault injected here only shows in the log.
  int err = Begin(OnHandle(HostCall::kDrop, handle));
  if (err != 0) log.back().err = err;
  Handle* open = Find(handle, "drop");
  if (open != nullptr) open->open = false;
}

}  // namespace testing_support
