#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/// Makes the output `fd` ready for `WriteOutput`, before the run writes to it and outside any
/// signal handler: on POSIX a terminal gets a file description of the program's own, through
/// which a write can be given up; on Windows the output gets a writer thread of its own (at
/// its first write), from which a write that blocks can be given up.
void PrepareOutput(int fd);

/// Writes `length` bytes to the output `fd` without ever blocking for good: it waits for room
/// a slice at a time, and once an end is requested (or a signal that asks for one waits,
/// blocked) it gives the output up as soon as the output takes nothing for a slice. False
/// when it gave up or the output is gone. Safe in a signal handler.
bool WriteOutput(int fd, const char* bytes, std::size_t length);

/// How the last write that returned false came to fail.
struct WriteFailure {
  enum class Kind {
    kGivenUp,     // given up once an end was requested
    kReaderGone,  // a pipe whose reader has closed it
    kRefused,     // the host refused it, for `reason`
  };
  Kind kind = Kind::kGivenUp;
  std::string reason;  // the host's words ("No space left on device")
};
/// Why the last `WriteOutput` or `WriteText` that returned false did. Not for a signal handler.
WriteFailure LastWriteFailure();

/// Writes UTF-8 text to the output `fd` as `WriteOutput` writes bytes; a Windows console takes
/// it as its characters, each line end as the console's own.
bool WriteText(int fd, std::string_view text);

}  // namespace platform
