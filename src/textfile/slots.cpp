// The open files, most recently opened first: the lookup by slot, the test that a file is
// not opened for output twice, and the order in which the end of the program closes them.
// A file leaves the list once its close is done or has given it up; one whose close met a
// drive fault stays, to be tried again. Closing them all gives up each file whose close
// fails, so the end sequence that closes them stays bounded.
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
#include "errortrap/process_state.h"
#include "errortrap/trap.h"
#include "textfile/host_file.h"
#include "textfile/record_file.h"

namespace textfile {
namespace {

using errortrap::RaiseError;

constexpr std::int16_t kFirstSlot = 1;
constexpr std::int16_t kLastSlot = 127;

// A file of the run's that is being rebuilt.
struct Rebuild {
  std::string name;
  std::string backup_name;  // where the old file was set aside; empty while it was not
  bool begun = false;       // the unfinished file was created by this run
  bool put_in_place = false;
  bool old_in_place = false;  // the old file was last seen under its name, and left there
  bool in_the_way = false;    // a leftover that is no file holds the unfinished name
  std::optional<errortrap::HostSaid> unsynced;  // what the directory's sync after it said
};

struct OpenFiles {
  HostFile* host = nullptr;
  std::vector<std::unique_ptr<RecordFile>> list;  // the head is the most recently opened
  std::vector<Rebuild> rebuilds;
};

errortrap::ProcessWide<OpenFiles> open_files;

OpenFiles& Files() { return *open_files; }

HostFile& Host() {
  HostFile* host = Files().host;
  // Only a run started without its program start gets here.
  if (host == nullptr) RaiseError(errortrap::kInternalError);
  return *host;
}

void CheckRange(Slot slot) {
  if (slot.value < kFirstSlot || slot.value > kLastSlot) RaiseError(errortrap::kBadFileNumber);
}

std::vector<std::unique_ptr<RecordFile>>::iterator Find(Slot slot) {
  auto& list = Files().list;
  return std::find_if(list.begin(), list.end(),
                      [slot](const auto& f) { return f->SlotNumber() == slot; });
}

// Names are compared as given: the program opens only fixed names, always spelt alike.
bool IsOpen(std::string_view name) {
  const auto& list = Files().list;
  return std::any_of(list.begin(), list.end(), [name](const auto& f) { return f->name() == name; });
}

void CheckSlotFree(Slot slot) {
  CheckRange(slot);
  if (Find(slot) != Files().list.end()) RaiseError(errortrap::kFileAlreadyOpen);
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

std::unique_ptr<RecordFile> NewFile(Slot slot, RecordFile::Mode mode, std::string_view name,
                                    std::string_view host_name) {
  return Opening([&] {
    Files().list.reserve(Files().list.size() + 1);
    return std::make_unique<RecordFile>(Host(), slot, mode, std::string(name),
                                        std::string(host_name));
  });
}

// The host's calls by name, each failure raised.
Entry Look(std::string_view name) { return OrRaise(HostCall::kLook, Host().Look(name), name); }

void Unlink(std::string_view name) { OrRaise(HostCall::kUnlink, Host().Unlink(name), name); }

void Rename(std::string_view from, std::string_view to) {
  OrRaise(HostCall::kRename, Host().Rename(from, to), from, to);
}

// What the host said of a call that failed, for the end to tell; none when it was done.
template <typename T>
std::optional<errortrap::HostSaid> FaultOf(HostCall call, const HostResult<T>& result,
                                           std::string_view name, std::string_view to = {}) {
  if (result.done()) return std::nullopt;
  return SaidOf(call, result.fault(), name, to);
}

// The note of the rebuild of `name`, made when the first step of it is about to be taken.
Rebuild& RebuildOf(std::string_view name) {
  auto& rebuilds = Files().rebuilds;
  auto at = std::find_if(rebuilds.begin(), rebuilds.end(),
                         [name](const Rebuild& rebuild) { return rebuild.name == name; });
  if (at != rebuilds.end() && !at->put_in_place) return *at;
  return rebuilds.emplace_back(Rebuild{std::string(name), {}, false, false, false, false, {}});
}

// What the end leaves of one rebuild, undoing it as far as the host lets it; none when there
// is nothing to tell. Raises nothing.
std::optional<RebuildLeft> EndRebuild(const Rebuild& rebuild) {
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
    left.stays = FaultOf(HostCall::kUnlink, Host().Unlink(unfinished), unfinished);
  }
  if (rebuild.backup_name.empty()) {
    left.kind = Kind::kNoneWritten;
    return left;
  }
  HostResult<Entry> there = Host().Look(rebuild.name);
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
  left.why = FaultOf(HostCall::kRename, Host().Rename(rebuild.backup_name, rebuild.name),
                     rebuild.backup_name, rebuild.name);
  if (left.why) left.kind = Kind::kStillAside;
  return left;
}

RecordFile& Add(std::unique_ptr<RecordFile> file) {
  auto& list = Files().list;
  return **list.insert(list.begin(), std::move(file));
}

// Takes the file off its slot; the slot is free from here on.
std::unique_ptr<RecordFile> Release(Slot slot) {
  auto at = Find(slot);
  if (at == Files().list.end()) return nullptr;
  std::unique_ptr<RecordFile> file = std::move(*at);
  Files().list.erase(at);
  return file;
}

RecordFile& OpenFileOn(Slot slot) {
  RecordFile* file = FileOnSlot(slot);
  if (file == nullptr) RaiseError(errortrap::kBadFileNumber);
  return *file;
}

}  // namespace

void ResetFiles(HostFile& host) {
  // Files left open by an earlier run are forgotten, not closed: their host may be gone.
  Files().list.clear();
  Files().rebuilds.clear();
  Files().host = &host;
}

// What was open before, with its host and the rebuilds under way, waits whole.
struct FilesOnHost::Before {
  OpenFiles files;
};

FilesOnHost::FilesOnHost(HostFile& host) : before_(std::make_unique<Before>()) {
  before_->files = std::move(Files());
  Files() = OpenFiles{};
  Files().host = &host;
}

FilesOnHost::~FilesOnHost() {
  for (const auto& file : Files().list) file->Drop();
  Files() = std::move(before_->files);
}

RecordFile* FileOnSlot(Slot slot) {
  CheckRange(slot);
  // Read with every line: a plain walk of the few open files.
  for (const std::unique_ptr<RecordFile>& file : Files().list) {
    if (file->SlotNumber() == slot) return file.get();
  }
  return nullptr;
}

void OpenForInput(Slot slot, std::string_view name) {
  CheckSlotFree(slot);
  std::unique_ptr<RecordFile> file = NewFile(slot, RecordFile::Mode::kInput, name, name);
  file->Attach(
      OrRaise(HostCall::kOpen, Opening([name] { return Host().OpenExisting(name); }), name));
  Add(std::move(file)).ReadRecord();
}

void OpenForOutput(Slot slot, std::string_view name) {
  CheckSlotFree(slot);
  if (IsOpen(name)) RaiseError(errortrap::kFileAlreadyOpen);
  const std::string unfinished = Opening([name] { return UnfinishedName(name); });
  std::unique_ptr<RecordFile> file = NewFile(slot, RecordFile::Mode::kOutput, name, unfinished);
  Rebuild& rebuild = Opening([name]() -> Rebuild& { return RebuildOf(name); });
  Entry old_file = Look(name);
  rebuild.old_in_place = old_file != Entry::kMissing;
  // The host would replace a protected file too; DOS refused, and could then create no file
  // of that name.
  if (old_file == Entry::kProtected) {
    RaiseRefusal(errortrap::kTooManyFiles, HostCall::kCreate, Host().ProtectedWords(), name);
  }
  // An unfinished file is left only by a run that was killed: this run holds the directory,
  // so it is no other run's. One that is no file is not removed, and refuses every run the
  // create alike until the user removes it.
  auto refuse = [&rebuild, &unfinished](HostCall call, const HostFault& fault) {
    errortrap::ErrorCode code = NumberFor(call, fault.kind);
    rebuild.in_the_way = code == errortrap::kBadFileName || code == errortrap::kDeviceUnavailable;
    RaiseFault(call, fault, unfinished);
  };
  HostResult<Entry> left_behind = Host().Look(unfinished);
  if (!left_behind.done()) refuse(HostCall::kLook, left_behind.fault());
  if (*left_behind != Entry::kMissing) {
    HostResult<> removed = Host().Unlink(unfinished);
    if (!removed.done()) refuse(HostCall::kUnlink, removed.fault());
  }
  file->Attach(OrRaise(HostCall::kCreate,
                       Opening([&unfinished] { return Host().Create(unfinished); }), unfinished));
  rebuild.begun = true;
  Add(std::move(file));
}

void WriteLine(Slot slot, std::string_view text) {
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

bool AtEnd(Slot slot) {
  RecordFile& file = OpenFileOn(slot);
  if (file.mode() != RecordFile::Mode::kInput) RaiseError(errortrap::kBadFileMode);
  return file.AtEnd();
}

void CloseFile(Slot slot) {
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

void CloseAllFiles() {
  while (!Files().list.empty()) {
    Slot slot = Files().list.front()->SlotNumber();
    try {
      CloseFile(slot);
    } catch (...) {
      if (std::unique_ptr<RecordFile> file = Release(slot)) file->Drop();
      throw;
    }
  }
}

void DeleteFile(std::string_view name) {
  Entry entry = Look(name);
  if (entry == Entry::kMissing) RaiseError(errortrap::kFileNotFound);
  if (IsOpen(name)) RaiseError(errortrap::kFileAlreadyOpen);
  if (entry == Entry::kWritable) Unlink(name);
}

void BackUpFile(std::string_view name, std::string_view backup_name) {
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
    RaiseRefusal(errortrap::kDiskWriteProtect, HostCall::kRename, Host().ProtectedWords(), name,
                 backup_name);
  }
  // Renamed over itself (a link either way, or two names of one file) the file would end
  // under no name of its own.
  if (OrRaise(HostCall::kLook, Host().SameFile(name, backup_name), name)) {
    RaiseRefusal(errortrap::kFileAlreadyExists, HostCall::kRename,
                 std::string(name) + " and " + std::string(backup_name) + " are the same file",
                 name, backup_name);
  }
  Rename(name, backup_name);
  rebuild.backup_name = backup_name;
}

bool FileExists(std::string_view name) { return Look(name) != Entry::kMissing; }

bool HoldsDataPastEnd(Slot slot) {
  RecordFile& file = OpenFileOn(slot);
  if (file.mode() != RecordFile::Mode::kInput) RaiseError(errortrap::kBadFileMode);
  return file.HoldsDataPastEnd();
}

std::string UnfinishedName(std::string_view name) { return std::string(name) + ".new"; }

void PutInPlace(std::string_view name) {
  if (IsOpen(name)) RaiseError(errortrap::kFileAlreadyOpen);
  Rebuild& rebuild = RebuildOf(name);
  // The one moment that decides: a request to end seen here, the new version whole and on the
  // disk, still undoes the rebuild; one that comes from the rename on finds the new file kept.
  errortrap::CheckEndRequest();
  Rename(UnfinishedName(name), name);
  rebuild.put_in_place = true;
  // The rename is done and the new file whole: what a failed sync cannot promise is only that
  // the new name outlasts a power cut.
  rebuild.unsynced = FaultOf(HostCall::kSyncDirectory, Host().SyncDirectory(name), name);
}

std::vector<RebuildLeft> EndRebuilds() {
  std::vector<RebuildLeft> told;
  for (const Rebuild& rebuild : Files().rebuilds) {
    try {
      if (std::optional<RebuildLeft> left = EndRebuild(rebuild)) told.push_back(std::move(*left));
    } catch (const std::bad_alloc&) {
      // No memory to go on with this one: the next is still undone.
    }
  }
  Files().rebuilds.clear();
  return told;
}

}  // namespace textfile
