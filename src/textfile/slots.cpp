// The open files, most recently opened first: the lookup by slot, the test that a file is
// not opened for output twice, and the order in which the end of the program closes them.
// A file leaves the list once its close is done or has given it up; one whose close met a
// drive fault stays, to be tried again. Closing them all gives up each file whose close
// fails, so the end sequence that closes them stays bounded.
#include "textfile/slots.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "errortrap/process_state.h"
#include "errortrap/trap.h"
#include "textfile/host_file.h"
#include "textfile/record_file.h"

namespace textfile {
namespace {

using errortrap::RaiseError;

constexpr std::int16_t kFirstSlot = 1;
constexpr std::int16_t kLastSlot = 127;

struct OpenFiles {
  HostFile* host = nullptr;
  std::vector<std::unique_ptr<RecordFile>> list;  // the head is the most recently opened
};

OpenFiles& Files() {
  static errortrap::ProcessWide<OpenFiles> files;
  return *files;
}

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

// Everything an open needs from memory is taken before the host opens the file, so that a
// want of memory leaves the slot free and nothing open.
std::unique_ptr<RecordFile> NewFile(Slot slot, RecordFile::Mode mode, std::string_view name) {
  try {
    Files().list.reserve(Files().list.size() + 1);
    return std::make_unique<RecordFile>(Host(), slot, mode, std::string(name));
  } catch (const std::bad_alloc&) {
    RaiseError(errortrap::kOutOfMemory);
  }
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
  Files().host = &host;
}

RecordFile* FileOnSlot(Slot slot) {
  CheckRange(slot);
  auto at = Find(slot);
  return at == Files().list.end() ? nullptr : at->get();
}

void OpenForInput(Slot slot, std::string_view name) {
  CheckSlotFree(slot);
  std::unique_ptr<RecordFile> file = NewFile(slot, RecordFile::Mode::kInput, name);
  file->Attach(Host().OpenExisting(name));
  Add(std::move(file)).ReadRecord();
}

void OpenForOutput(Slot slot, std::string_view name) {
  CheckSlotFree(slot);
  if (IsOpen(name)) RaiseError(errortrap::kFileAlreadyOpen);
  std::unique_ptr<RecordFile> file = NewFile(slot, RecordFile::Mode::kOutput, name);
  // The host would delete a protected file too; DOS refused, and could then create no file
  // of that name.
  Entry entry = Host().Look(name);
  if (entry == Entry::kProtected) {
    RaiseRefusal(errortrap::kTooManyFiles, HostCall::kCreate, Host().ReasonFor(Refusal::kNameTaken),
                 name);
  }
  if (entry == Entry::kWritable) Host().Unlink(name);
  file->Attach(Host().Create(name));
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
    } catch (const errortrap::Failure&) {
      if (std::unique_ptr<RecordFile> file = Release(slot)) file->Drop();
      throw;
    }
  }
}

void DeleteFile(std::string_view name) {
  Entry entry = Host().Look(name);
  if (entry == Entry::kMissing) RaiseError(errortrap::kFileNotFound);
  if (IsOpen(name)) RaiseError(errortrap::kFileAlreadyOpen);
  if (entry == Entry::kWritable) Host().Unlink(name);
}

void BackUpFile(std::string_view name, std::string_view backup_name) {
  Entry entry = Host().Look(name);
  if (entry == Entry::kMissing) RaiseError(errortrap::kFileNotFound);
  // Renaming onto an open file would delete it under its reader or writer.
  if (IsOpen(name) || IsOpen(backup_name)) RaiseError(errortrap::kFileAlreadyOpen);
  if (entry == Entry::kProtected) return;
  // A protected backup is the user's to keep, and the file is then kept as well.
  if (Host().Look(backup_name) == Entry::kProtected) {
    RaiseRefusal(errortrap::kDiskWriteProtect, HostCall::kRename,
                 Host().ReasonFor(Refusal::kProtected), name, backup_name);
  }
  Host().Rename(name, backup_name);
}

bool FileExists(std::string_view name) { return Host().Look(name) != Entry::kMissing; }

}  // namespace textfile
