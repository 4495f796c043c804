// The open files, most recently opened first: the lookup by slot, the test that a file is
// not opened for output twice, and the order in which the end of the program closes them.
// A file leaves the list once its close is done or has given it up; one whose close met a
// drive fault stays, to be tried again. Closing them all gives up each file whose close
// fails, so the end sequence that closes them stays bounded.
//
// A host call that a signal interrupted is made again, with a safe point between tries: a
// file system that interrupts every try must not hold off the end, yet the end's own file
// work runs to its end.
//
// A file is rebuilt whole or not at all. Its new version is written under the unfinished
// name and takes the file's own name by one rename once it is closed whole, so at every
// moment the name holds the old file or the whole new one; declined, the old file is set
// aside under the backup's name meanwhile. The rebuilds of the run are noted as they go, and
// the end undoes those that were not put in place: the unfinished file is removed and the
// old file renamed back.
#include "textfile/slots.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "errortrap/end_request.h"
#include "errortrap/trap.h"
#include "textfile/host_file.h"
#include "textfile/record_file.h"

namespace textfile {
namespace {

using errortrap::RaiseError;

constexpr std::int16_t kFirstSlot = 1;
constexpr std::int16_t kLastSlot = 127;

void CheckRange(Slot slot) {
  if (slot.value < kFirstSlot || slot.value > kLastSlot) RaiseError(errortrap::kBadFileNumber);
}

// A want of memory while a file is opened is 7. What an open needs from memory is taken
// before the host opens the file, and a host that runs out after its open releases the file
// itself, so the slot stays free and nothing is left open.
template <typename Make>
auto Opening(Make make) -> decltype(make()) {
  try {
    return make();
  } catch (const std::bad_alloc&) {
    RaiseError(errortrap::kOutOfMemory);
  }
}

// What the host said of a call that failed, for the end to tell; none when it was done.
template <typename T>
std::optional<errortrap::HostSaid> FaultOf(HostCall call, const HostResult<T>& result,
                                           std::string_view name, std::string_view to = {}) {
  if (result.done()) return std::nullopt;
  return SaidOf(call, result.fault(), name, to);
}

}  // namespace

// A file of the run's that is being rebuilt.
struct Files::Rebuild {
  std::string name;
  std::string backup_name;  // where the old file was set aside; empty while it was not
  bool begun = false;       // the unfinished file was created by this run
  bool put_in_place = false;
  bool old_in_place = false;  // the old file was last seen under its name, and left there
  bool in_the_way = false;    // a leftover that is no file holds the unfinished name
  std::optional<errortrap::HostSaid> unsynced;  // what the directory's sync after it said
};

Files::Files(HostFile& host, const errortrap::EndState& end) : host_(host), end_(end) {
  item_buffer_.text.reserve(kMaxItemLength);
}

Files::~Files() {
  for (const std::unique_ptr<RecordFile>& file : list_) file->Drop();
}

std::vector<std::unique_ptr<RecordFile>>::iterator Files::Find(Slot slot) {
  return std::find_if(list_.begin(), list_.end(),
                      [slot](const auto& f) { return f->SlotNumber() == slot; });
}

// Names are compared as given: the program opens only fixed names, always spelt alike.
bool Files::IsOpen(std::string_view name) const {
  return std::any_of(list_.begin(), list_.end(),
                     [name](const auto& f) { return f->name() == name; });
}

void Files::CheckSlotFree(Slot slot) {
  CheckRange(slot);
  if (Find(slot) != list_.end()) RaiseError(errortrap::kFileAlreadyOpen);
}

RecordFile& Files::Add(std::unique_ptr<RecordFile> file) {
  return **list_.insert(list_.begin(), std::move(file));
}

// Takes the file off its slot; the slot is free from here on.
std::unique_ptr<RecordFile> Files::Release(Slot slot) {
  auto at = Find(slot);
  if (at == list_.end()) return nullptr;
  std::unique_ptr<RecordFile> file = std::move(*at);
  list_.erase(at);
  return file;
}

RecordFile& Files::OpenFileOn(Slot slot) {
  RecordFile* file = FileOnSlot(slot);
  if (file == nullptr) RaiseError(errortrap::kBadFileNumber);
  return *file;
}

Entry Files::Look(std::string_view name) {
  return OrRaise(HostCall::kLook, Uninterrupted(end_, [&] { return host_.Look(name); }), name);
}

void Files::Unlink(std::string_view name) {
  OrRaise(HostCall::kUnlink, Uninterrupted(end_, [&] { return host_.Unlink(name); }), name);
}

HostResult<> Files::RenameOnHost(std::string_view from, std::string_view to,
                                 const errortrap::EndState& end) {
  bool interrupted = false;
  for (;;) {
    HostResult<> renamed = host_.Rename(from, to);
    if (renamed.done() || renamed.fault().kind != HostFault::Kind::kInterrupted) {
      // A rename interrupted after it was made finds its old name gone when it is made again:
      // it is done.
      if (interrupted && !renamed.done() && renamed.fault().kind == HostFault::Kind::kMissing) {
        HostResult<Entry> old_name = host_.Look(from);
        HostResult<Entry> new_name = host_.Look(to);
        if (old_name.done() && *old_name == Entry::kMissing && new_name.done() &&
            *new_name != Entry::kMissing) {
          return {};
        }
      }
      return renamed;
    }
    interrupted = true;
    end.CheckEndRequest();
  }
}

// The note of the rebuild of `name`, made when the first step of it is about to be taken.
Files::Rebuild& Files::RebuildOf(std::string_view name) {
  auto at = std::find_if(rebuilds_.begin(), rebuilds_.end(),
                         [name](const Rebuild& rebuild) { return rebuild.name == name; });
  if (at != rebuilds_.end() && !at->put_in_place) return *at;
  return rebuilds_.emplace_back(Rebuild{std::string(name), {}, false, false, false, false, {}});
}

// What the end leaves of one rebuild, undoing it as far as the host lets it; none when there
// is nothing to tell. Raises nothing.
std::optional<RebuildLeft> Files::EndRebuild(const Rebuild& rebuild) {
  using Kind = RebuildLeft::Kind;
  RebuildLeft left{Kind::kAsBefore, rebuild.name, rebuild.backup_name, {}, {}, rebuild.in_the_way};
  if (rebuild.put_in_place) {
    if (!rebuild.unsynced) return std::nullopt;
    left.kind = Kind::kUnsynced;
    left.why = rebuild.unsynced;
    return left;
  }
  if (!rebuild.begun && rebuild.backup_name.empty()) {
    // Tried, and failed before anything was made or moved.
    left.kind = rebuild.old_in_place ? Kind::kAsBefore : Kind::kNoneWritten;
    return left;
  }
  if (rebuild.begun) {
    const std::string unfinished = UnfinishedName(rebuild.name);
    left.stays = FaultOf(HostCall::kUnlink,
                         Uninterrupted(end_, [&] { return host_.Unlink(unfinished); }), unfinished);
  }
  if (rebuild.backup_name.empty()) {
    left.kind = Kind::kNoneWritten;
    return left;
  }
  HostResult<Entry> there = Uninterrupted(end_, [&] { return host_.Look(rebuild.name); });
  if (!there.done()) {
    left.kind = Kind::kStillAside;
    left.why = FaultOf(HostCall::kLook, there, rebuild.name);
    return left;
  }
  // A file that took the name meanwhile is someone's too, and is not replaced.
  if (*there != Entry::kMissing) {
    left.kind = Kind::kStillAside;
    left.why = SaidOf(HostCall::kRename, false, rebuild.backup_name, rebuild.name,
                      "another " + rebuild.name + " was made meanwhile");
    return left;
  }
  left.why = FaultOf(HostCall::kRename, RenameOnHost(rebuild.backup_name, rebuild.name, end_),
                     rebuild.backup_name, rebuild.name);
  if (left.why) left.kind = Kind::kStillAside;
  return left;
}

RecordFile* Files::FileOnSlot(Slot slot) {
  CheckRange(slot);
  // Read with every line: a plain walk of the few open files.
  for (const std::unique_ptr<RecordFile>& file : list_) {
    if (file->SlotNumber() == slot) return file.get();
  }
  return nullptr;
}

void Files::OpenForInput(Slot slot, std::string_view name, ScanObserver* observer) {
  CheckSlotFree(slot);
  std::unique_ptr<RecordFile> file = Opening([&] {
    list_.reserve(list_.size() + 1);
    return std::make_unique<RecordFile>(host_, end_, slot, RecordFile::Mode::kInput,
                                        std::string(name), std::string(name));
  });
  file->Attach(OrRaise(HostCall::kOpen, Opening([&] {
                         return Uninterrupted(end_, [&] { return host_.OpenExisting(name); });
                       }),
                       name));
  file->Observe(observer);
  Add(std::move(file)).ReadRecord();
}

void Files::OpenForOutput(Slot slot, std::string_view name) {
  CheckSlotFree(slot);
  if (IsOpen(name)) RaiseError(errortrap::kFileAlreadyOpen);
  const std::string unfinished = Opening([name] { return UnfinishedName(name); });
  std::unique_ptr<RecordFile> file = Opening([&] {
    list_.reserve(list_.size() + 1);
    return std::make_unique<RecordFile>(host_, end_, slot, RecordFile::Mode::kOutput,
                                        std::string(name), unfinished);
  });
  Rebuild& rebuild = Opening([&]() -> Rebuild& { return RebuildOf(name); });
  Entry old_file = Look(name);
  rebuild.old_in_place = old_file != Entry::kMissing;
  // The host would replace a protected file too; DOS refused, and could then create no file
  // of that name.
  if (old_file == Entry::kProtected) {
    RaiseRefusal(errortrap::kTooManyFiles, HostCall::kCreate, host_.ProtectedWords(), name);
  }
  // An unfinished file is left only by a run that was killed: this run holds the directory,
  // so it is no other run's. One that is no file is not removed, and refuses every run the
  // create alike until the user removes it.
  auto refuse = [&rebuild, &unfinished](HostCall call, const HostFault& fault) {
    errortrap::ErrorCode code = NumberFor(call, fault.kind);
    rebuild.in_the_way = code == errortrap::kBadFileName || code == errortrap::kDeviceUnavailable;
    RaiseFault(call, fault, unfinished);
  };
  HostResult<Entry> left_behind = Uninterrupted(end_, [&] { return host_.Look(unfinished); });
  if (!left_behind.done()) refuse(HostCall::kLook, left_behind.fault());
  if (*left_behind != Entry::kMissing) {
    HostResult<> removed = Uninterrupted(end_, [&] { return host_.Unlink(unfinished); });
    if (!removed.done()) refuse(HostCall::kUnlink, removed.fault());
  }
  file->Attach(OrRaise(HostCall::kCreate, Opening([&] {
                         return Uninterrupted(end_, [&] { return host_.Create(unfinished); });
                       }),
                       unfinished));
  rebuild.begun = true;
  Add(std::move(file));
}

void Files::WriteLine(Slot slot, std::string_view text) {
  RecordFile& file = OpenFileOn(slot);
  if (file.mode() != RecordFile::Mode::kOutput) RaiseError(errortrap::kBadFileMode);
  try {
    for (char c : text) file.PutByte(static_cast<std::uint8_t>(c));
    file.PutByte('\r');
    file.PutByte('\n');
  } catch (const errortrap::Failure& failure) {
    // A full disk closes the file at once with the records written before; the failure goes
    // on to the trap unchanged. A drive fault leaves it open, to be retried at the close.
    if (failure.code == errortrap::kDiskFull) Release(slot)->Drop();
    throw;
  }
}

bool Files::AtEnd(Slot slot) {
  RecordFile& file = OpenFileOn(slot);
  if (file.mode() != RecordFile::Mode::kInput) RaiseError(errortrap::kBadFileMode);
  return file.AtEnd();
}

void Files::CloseFile(Slot slot) {
  if (slot.value < kFirstSlot || slot.value > kLastSlot) return;
  RecordFile* file = FileOnSlot(slot);
  if (file == nullptr) return;
  try {
    file->Close();
  } catch (const errortrap::Failure&) {
    if (!file->IsOpen()) Release(slot);
    throw;
  }
  Release(slot);
}

void Files::CloseAllFiles() {
  while (!list_.empty()) {
    Slot slot = list_.front()->SlotNumber();
    try {
      CloseFile(slot);
    } catch (...) {
      if (std::unique_ptr<RecordFile> file = Release(slot)) file->Drop();
      throw;
    }
  }
}

void Files::DeleteFile(std::string_view name) {
  Entry entry = Look(name);
  if (entry == Entry::kMissing) RaiseError(errortrap::kFileNotFound);
  if (IsOpen(name)) RaiseError(errortrap::kFileAlreadyOpen);
  if (entry == Entry::kWritable) Unlink(name);
}

void Files::BackUpFile(std::string_view name, std::string_view backup_name) {
  // Noted before anything is tried, so that the end tells where the file stands whatever
  // stops the backup.
  Rebuild& rebuild = RebuildOf(name);
  Entry entry = Look(name);
  if (entry == Entry::kMissing) RaiseError(errortrap::kFileNotFound);
  rebuild.old_in_place = true;
  // Renaming onto an open file would delete it under its reader or writer.
  if (IsOpen(name) || IsOpen(backup_name)) RaiseError(errortrap::kFileAlreadyOpen);
  if (entry == Entry::kProtected) return;
  // A protected backup is the user's to keep, and the file is then kept as well.
  if (Look(backup_name) == Entry::kProtected) {
    RaiseRefusal(errortrap::kDiskWriteProtect, HostCall::kRename, host_.ProtectedWords(), name,
                 backup_name);
  }
  // Renamed over itself (a link either way, or two names of one file) the file would end
  // under no name of its own.
  if (OrRaise(HostCall::kLook,
              Uninterrupted(end_, [&] { return host_.SameFile(name, backup_name); }), name)) {
    RaiseRefusal(errortrap::kFileAlreadyExists, HostCall::kRename,
                 std::string(name) + " and " + std::string(backup_name) + " are the same file",
                 name, backup_name);
  }
  OrRaise(HostCall::kRename, RenameOnHost(name, backup_name, end_), name, backup_name);
  rebuild.backup_name = backup_name;
}

bool Files::FileExists(std::string_view name) { return Look(name) != Entry::kMissing; }

bool Files::HoldsDataPastEnd(Slot slot) {
  RecordFile& file = OpenFileOn(slot);
  if (file.mode() != RecordFile::Mode::kInput) RaiseError(errortrap::kBadFileMode);
  return file.HoldsDataPastEnd();
}

std::string UnfinishedName(std::string_view name) { return std::string(name) + ".new"; }

void Files::PutInPlace(std::string_view name) {
  if (IsOpen(name)) RaiseError(errortrap::kFileAlreadyOpen);
  Rebuild& rebuild = RebuildOf(name);
  // The one moment that decides: a request to end seen here, the new version whole and on the
  // disk, still undoes the rebuild; one that comes from the rename on finds the new file kept.
  end_.CheckEndRequest();
  // So from here on a call that a signal interrupts is made again without a safe point, as
  // the end sequence makes its own: the request waits for the end.
  errortrap::EndState committed;
  committed.Begin();
  const std::string unfinished = UnfinishedName(name);
  OrRaise(HostCall::kRename, RenameOnHost(unfinished, name, committed), unfinished, name);
  rebuild.put_in_place = true;
  // The rename is done and the new file whole: what a failed sync cannot promise is only that
  // the new name outlasts a power cut.
  rebuild.unsynced =
      FaultOf(HostCall::kSyncDirectory,
              Uninterrupted(committed, [&] { return host_.SyncDirectory(name); }), name);
}

std::vector<RebuildLeft> Files::EndRebuilds() {
  std::vector<RebuildLeft> told;
  for (const Rebuild& rebuild : rebuilds_) {
    try {
      if (std::optional<RebuildLeft> left = EndRebuild(rebuild)) told.push_back(std::move(*left));
    } catch (const std::bad_alloc&) {
      // No memory to go on with this one: the next is still undone.
    }
  }
  rebuilds_.clear();
  return told;
}

}  // namespace textfile
