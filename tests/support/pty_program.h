#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/project_files.h"
#include "support/scratch_dir.h"
#include "support/vterm_screen.h"

namespace testing_support {

/// A program run on a pseudo-terminal as its controlling terminal, its output read into a
/// terminal emulator of the same size. Typed bytes go to the program as keys would.
class PtyProgram {
 public:
  struct Options {
    std::string executable;
    std::vector<std::string> args;         // after the program's name
    std::string directory;                 // the program's working directory
    std::vector<std::string> environment;  // e.g. "TERM=xterm-256color", "LANG=C.UTF-8"
    int rows = 25;
    int cols = 80;
    // The program a job of a small shell of the test's own, which leads the terminal's
    // session: the program in a process group of its own, in the foreground at first, moved
    // as a shell's `bg` and `fg` move it, and the terminal taken back whenever it stops.
    bool as_a_job = false;
  };

  explicit PtyProgram(const Options& options);
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  void Type(std::string_view bytes);
  /// Reads output until `done` holds for the screen, the program has ended and all its output
  /// is read, or the time runs out; returns whether `done` held.
  bool WaitUntil(const std::function<bool(const VtermScreen&)>& done,
                 std::chrono::milliseconds limit = std::chrono::seconds(10));
  /// Waits until some row shows `text`.
  bool WaitForText(std::string_view text);
  /// Waits for the end and reads all output; the exit status, or 128 + the signal that ended
  /// it, or -1 when it is still running when the time runs out.
  int WaitForExit(std::chrono::milliseconds limit = std::chrono::seconds(10));

  /// Gives the terminal a new size, as a window that is resized does.
  void Resize(int rows, int cols);
  /// Sends a signal to the program.
  void Signal(int signal_number);

  /// For a program run as a job: waits until it has stopped and the shell has the terminal
  /// again; false when the time runs out.
  bool WaitForStop();
  /// For a program run as a job: the shell's `bg`, a continue with the terminal kept, and its
  /// `fg`, the terminal given to the program and then a continue; each returns once done.
  void Background();
  void Foreground();
  /// Waits until the program is asleep or stopped, so that it has done what the signals it was
  /// sent asked of it; false when the time runs out.
  bool WaitUntilIdle();
  /// Closes the terminal's master side, as a terminal window that is closed does.
  void HangUp();

  /// The terminal's line modes now and before the program started.
  termios Modes() const;
  const termios& ModesAtStart() const { return modes_at_start_; }

  VtermScreen& screen() { return screen_; }
  /// Everything the program wrote, as bytes.
  const std::string& output() const { return output_; }
  pid_t pid() const { return pid_; }

 private:
  /// Reads what is there, waiting up to `wait`; notes the program's end.
  void Pump(std::chrono::milliseconds wait);
  /// Tells the shell to do `command` and waits until it answers `answer`.
  bool AskShell(char command, char answer);

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;  // the process waited for: the program, or the shell of its job
  pid_t job_ = -1;  // the program run as a job
  int to_shell_ = -1;
  int from_shell_ = -1;
  bool exited_ = false;
  int status_ = -1;
  termios modes_at_start_{};
  VtermScreen screen_;
  std::string output_;
};

/// Whether two sets of line modes are the same in every flag and control character.
bool SameModes(const termios& a, const termios& b);

/// Checks that columns `first` to `last` of a row show the PC colour `colour` (blinking or not)
/// on black; a blank shows only its background.
void ExpectColours(const VtermScreen& screen, int row, int first, int last, int colour,
                   bool blink = false);

/// Checks what `PrintEveryColour` drew from the top left: each colour on black, blinking from
/// 16 on.
void ExpectEveryColourOnBlack(const VtermScreen& screen);

/// Checks the terminal as a shell needs it after the program's end: the line modes as before,
/// the cursor shown, keypad transmit off, no alternate screen, auto-margins on. The last check
/// writes on the emulated screen: make it after looking at the screen.
void ExpectTerminalGivenBack(PtyProgram& program);

/// The built program in `directory` on a terminal of this type, locale (none when empty) and
/// size.
inline PtyProgram::Options MorvanticOnTerminal(const ScratchDir& directory,
                                               const std::string& term = "xterm-256color",
                                               const std::string& lang = "C.UTF-8", int rows = 25,
                                               int cols = 80) {
  PtyProgram::Options options;
  options.executable = MorvanticPath();
  options.directory = directory.path().string();
  options.environment = {"TERM=" + term};
  if (!lang.empty()) options.environment.push_back("LANG=" + lang);
  options.rows = rows;
  options.cols = cols;
  return options;
}

}  // namespace testing_support
