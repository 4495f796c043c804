#pragma once

#include <compare>
#include <cstdint>
#include <string_view>

/// Sequential DOS text files named by slot number, 1 to 127, handled in 128-byte records.
/// Every failure is raised through the trap; no operation returns one.
namespace textfile {

class HostFile;
class RecordFile;

/// The number that names an open file to the operations.
struct Slot {
  std::int16_t value = 0;
  auto operator<=>(const Slot&) const = default;
};

/// The program start: no file open; files live on `host` from now on.
void ResetFiles(HostFile& host);

/// Opens an existing file for reading; its first record is read at once. 55, 53.
void OpenForInput(Slot slot, std::string_view name);
/// Starts the named file afresh for writing; an old one is deleted first. 55, 67.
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

/// The line reader's way to the file on a slot: the open file, or none when the slot is free.
/// 52 for a slot outside 1 to 127.
RecordFile* FileOnSlot(Slot slot);

}  // namespace textfile
