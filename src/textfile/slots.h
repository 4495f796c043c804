#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errortrap/end_request.h"
#include "errortrap/trap.h"
#include "textfile/host_file.h"
#include "textfile/item_scanner.h"

/// Sequential DOS text files named by slot number, 1 to 127, handled in 128-byte records.
/// Every failure is raised through the trap; no operation returns one.
namespace textfile {

class RecordFile;
class ScanObserver;

/// The number that names an open file to the operations.
struct Slot {
  std::int16_t value = 0;
  auto operator<=>(const Slot&) const = default;
};

/// What the end of a run leaves of a file this run set aside or began anew.
struct RebuildLeft {
  enum class Kind {
    kAsBefore,     // the new version removed, the old file has its name back
    kNoneWritten,  // the new version removed; there was no old file
    kStillAside,   // the old file could not have its name back: `why`
    kUnsynced,     // the new version stands, but its directory could not be synced: `why`
  };
  Kind kind = Kind::kAsBefore;
  std::string name;
  std::string backup_name;                   // where the old file was set aside, if it was
  std::optional<errortrap::HostSaid> why;    // what the host said of the failure
  std::optional<errortrap::HostSaid> stays;  // why the unfinished file could not be removed
  bool in_the_way = false;  // a leftover of the unfinished name that is no file refused the create
};

/// The name the new version of `name` is written under until it is whole: the name with
/// ".new" behind it, which no DOS file can have, so it is never a file of the user's.
std::string UnfinishedName(std::string_view name);

/// The files of one run on one host: the open files by slot, the rebuilds under way, the one
/// item buffer that reading collects into, with the safe points of the run that `end` tells
/// of. Made with none open; what is still open when it goes is given up with its host, which
/// outlives it.
class Files {
 public:
  Files(HostFile& host, const errortrap::EndState& end);
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  /// Opens an existing file for reading; its first record is read at once. `observer`, when
  /// given, is told of every read of the file (`ScanObserver`). 55, 53.
  void OpenForInput(Slot slot, std::string_view name, ScanObserver* observer = nullptr);
  /// Starts a new version of the named file for writing, created empty under the unfinished
  /// name beside the old one, which stays as it is until `PutInPlace`; an unfinished file left
  /// behind is removed first. A protected file of the name could never be replaced: 67. 55,
  /// 67.
  void OpenForOutput(Slot slot, std::string_view name);
  /// Puts the text and CR LF into the slot's record buffer. 52, 54, 61.
  void WriteLine(Slot slot, std::string_view text);
  /// True at the end of the text (no data left, or the byte 26 next). 52, 54.
  bool AtEnd(Slot slot);
  /// Ends an output file with the byte 26 in whole records and frees the slot; a slot not open
  /// is left alone. A full disk (61) frees the slot all the same; a drive fault (70-72) leaves
  /// the file open, so that the next close tries again from where this one stopped.
  void CloseFile(Slot slot);
  /// Closes every open file, the most recently opened first; a file whose close fails is given
  /// up before the failure is raised, so that calling this again goes on with the next one.
  void CloseAllFiles();
  /// Deletes a file that is not open; a file protected against writing stays. 53, 55.
  void DeleteFile(std::string_view name);
  /// Renames a file that is not open to `backup_name`, replacing an older backup; a file
  /// protected against writing stays. A backup that may not be replaced (protected, 70; no
  /// regular file, 64 or 68) leaves the file as it is. 53, 55.
  void BackUpFile(std::string_view name, std::string_view backup_name);
  /// True when a file of that name exists; 64 or 68 for a name that is no regular file.
  bool FileExists(std::string_view name);
  /// True when the text of an input file has ended (`AtEnd`) but a byte other than 0 and 26
  /// follows its end: data that a reader of the text never sees. Reads the rest of the file.
  bool HoldsDataPastEnd(Slot slot);

  /// Gives the new version of `name`, closed whole, the file's own name in one step,
  /// replacing any file there, and then brings the directory to the disk; a failure of that
  /// last sync undoes nothing and is told by `EndRebuilds`. A request to end made before the
  /// rename is honoured here, with the break end, and the rebuild is undone; one made from the
  /// rename on waits for the end, the new file kept. 55 while the new version is still open; a
  /// refused rename raises as a rename does.
  void PutInPlace(std::string_view name);

  /// The end's part in every file that `BackUpFile` or `OpenForOutput` was asked to set aside
  /// or begin anew (whether or not that succeeded) and that was not put in place: its new
  /// version is removed and its old one given its name back, so that the file is what it was
  /// before the run. Run after every file is closed; raises nothing.
  std::vector<RebuildLeft> EndRebuilds();

  /// The line reader's way to the file on a slot: the open file, or none when the slot is
  /// free. 52 for a slot outside 1 to 127.
  RecordFile* FileOnSlot(Slot slot);
  /// The one item buffer all reading collects into: it keeps its room between reads, and
  /// every scan starts it afresh.
  Collected& ItemBuffer() { return item_buffer_; }

 private:
  struct Rebuild;

  std::vector<std::unique_ptr<RecordFile>>::iterator Find(Slot slot);
  bool IsOpen(std::string_view name) const;
  void CheckSlotFree(Slot slot);
  RecordFile& Add(std::unique_ptr<RecordFile> file);
  std::unique_ptr<RecordFile> Release(Slot slot);
  RecordFile& OpenFileOn(Slot slot);
  Rebuild& RebuildOf(std::string_view name);
  std::optional<RebuildLeft> EndRebuild(const Rebuild& rebuild);
  Entry Look(std::string_view name);
  void Unlink(std::string_view name);
  // A rename made again while a signal interrupts it, with the safe points of `end` between
  // the tries.
  HostResult<> RenameOnHost(std::string_view from, std::string_view to,
                            const errortrap::EndState& end);

  HostFile& host_;
  const errortrap::EndState& end_;
  std::vector<std::unique_ptr<RecordFile>> list_;  // the head is the most recently opened
  std::vector<Rebuild> rebuilds_;
  Collected item_buffer_;
};

}  // namespace textfile
