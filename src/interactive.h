#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/steps.h"
#include "run/run_end.h"
#include "textfile/host_file.h"

/// What the program's start does differently on each platform, one twin a platform
/// (interactive_posix.cpp, interactive_win32.cpp): the standard streams, the command line's
/// words, text out, the host file, the choice of front end and keys, the run itself, and the
/// way out of an end the host asked for.
namespace interactive {

/// The usage's paragraph on keys and the screen.
extern const char kKeysHelp[];

/// Makes the standard streams fit for the run, before anything else opens a descriptor. A
/// closed standard output reads to a run as one on /dev/null; where `output_must_arrive` (the
/// output is what the command was asked for) writing to it fails as to the closed stream.
void PrepareStandardStreams(bool output_must_arrive);
/// The words of the command line after the program's name, as UTF-8: on Windows read from
/// the wide command line, so that a name outside the ANSI code page arrives whole.
std::vector<std::string> CommandLineWords(int argc, char** argv);
/// The host's file services.
std::unique_ptr<textfile::HostFile> MakeHostFile();
/// True when standard error is a terminal that is to show colours: one the user lets show
/// them (NO_COLOR), and not of the type "dumb"; never a Windows console.
bool StandardErrorShowsColour();
/// True when standard output is a terminal (on Windows a console), which a file's bytes are not
/// for.
bool StandardOutputIsTerminal();
/// Writes UTF-8 text to standard output: to a console as its characters, elsewhere its bytes.
/// False when standard output could not take it all (`platform::LastWriteFailure` says why).
bool WriteStandardOutput(std::string_view text);
/// Writes UTF-8 text to standard error as `WriteStandardOutput` does, and as the screen is
/// written, so that a standard error nobody reads cannot hold the end.
void WriteStandardError(std::string_view text);
/// The run on the display and keys at hand, the console given back at its end, its reading of
/// the options file observed by `options_observer`, its questions answered by `named_answers`
/// where they name them (none: every question waits for a key); returns what it ended with, or
/// that it could not start (with the reason). The signals (on Windows the control events) stay
/// taken until `GiveBackEndRequests`.
run::RunEnd RunInteractive(dialogue::OptionsObserver* options_observer,
                           const dialogue::NamedAnswers* named_answers);
/// Takes the signals (on Windows the control events) that ask for the end, for a run that
/// shows nothing and reads no key, until `GiveBackEndRequests`.
void TakeEndRequests();
/// Gives back the signals or control events that the run took, once its last line on
/// standard error is written: an end asked for while the lines are written only bounds their
/// writes, and closing the window then loses none of them.
void GiveBackEndRequests();
/// Ends the process by the host's request `host_signal` once all else is done, as the host
/// ends a program that does not handle it: on POSIX by that signal with its default action,
/// on Windows with the status of a program the console ended. Never returns.
[[noreturn]] void EndAsRequested(int host_signal);

}  // namespace interactive
