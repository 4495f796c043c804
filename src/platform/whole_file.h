#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

/// Files read or written whole, beside the run's own DOS files: the answers a run is given by
/// name and those it saves (its twins: posix/whole_file_posix.cpp, win32/whole_file_win32.cpp).
/// Names are UTF-8, as the command line gives them.
namespace platform {

/// The bytes of the file `name`, read to its end (a pipe's too), or until more than `most` of
/// them are read, so that a file without end (a device, a pipe that never closes) is not read
/// for ever: a caller tells one too long by its size. None when it cannot be read, with the
/// system's words in `reason`.
std::optional<std::string> ReadWholeFile(std::string_view name, std::size_t most,
                                         std::string& reason);

/// Makes `bytes` the file `name`, whole or not at all: they are written to a new file beside
/// it, the name with ".new" behind it, brought to the disk, and given the name in one step.
/// Empty when done; otherwise what failed, in the words of a line on standard error ("cannot
/// create answers.txt.new: File exists"), and nothing is left of the new file.
std::string ReplaceWholeFile(std::string_view name, std::string_view bytes);

/// True when the file `name` would be the entry `here` of the current directory: that name
/// in this directory (in any case, however the directory is spelt), a link that leads to it,
/// or another name of the same file.
bool IsEntryHere(std::string_view name, std::string_view here);

}  // namespace platform
