#pragma once

#include <memory>
#include <string_view>

#include "textfile/host_file.h"

/// What the program's start does differently on each platform, one twin a platform
/// (interactive_posix.cpp, interactive_win32.cpp): the standard streams, the lock, the host
/// file, the choice of front end and keys, and the run itself.
namespace interactive {

/// The usage's paragraph on keys and the screen.
extern const char kKeysHelp[];

/// Makes the standard streams fit for the run, before anything else opens a descriptor.
void PrepareStandardStreams();
/// Takes the lock of one run per directory; false when another run holds it.
bool LockCurrentDirectory();
/// The host's file services.
std::unique_ptr<textfile::HostFile> MakeHostFile();
/// Writes to standard error as the screen is written, so that a standard error nobody reads
/// cannot hold the end.
void WriteStandardError(std::string_view text);
/// The host's reason for the failure the run reported and the place in the options file of a
/// failure the file caused, on standard error once the console is given back.
void ReportOnStandardError(textfile::HostFile& host);
/// The run on the display and keys at hand; returns the exit status.
int RunInteractive();

}  // namespace interactive
