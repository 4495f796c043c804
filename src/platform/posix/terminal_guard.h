#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

/// Owns the real terminal while the program runs, and gives it back on every way out: the end
/// (`Release`, or the destructor), a crash signal (which restores the terminal before the
/// process dies), and a suspend (Ctrl-Z: given back while stopped, taken again on resume).
///
/// Taking the keys sets the line modes: keys one at a time without echo, Ctrl-C, Ctrl-\ and
/// Ctrl-Z as signals, and nothing typed ahead ever flushed. Taking the display writes the
/// front end's enter string now and its leave string on the way out. One guard per process.
class TerminalGuard {
 public:
  TerminalGuard() = default;
  ~TerminalGuard() { Release(); }
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  /// Takes the line modes of the terminal on `fd` (the keys).
  void TakeInput(int fd);
  /// Takes the terminal on `fd` for drawing: writes `enter` now and after each resume.
  void TakeDisplay(int fd, std::string_view enter, std::string_view leave);
  /// What leaving writes from now on (a new size, the cursor's last place).
  void SetLeave(std::string_view leave);
  /// Called after a resume or a resize: the display must be drawn anew.
  void OnRedraw(std::function<void()> redraw) { redraw_ = std::move(redraw); }

  /// A suspend, a resume or a resize waits to be serviced, or the terminal to be taken again.
  bool Pending() const;
  /// Services them; a suspend stops the program here until it is continued. Once continued,
  /// the terminal is taken again (its modes set, the display entered and redrawn) as soon as
  /// the program is in the foreground; until then it stays away from it.
  void ServiceSignals();
  /// Continued in the background: the terminal is the shell's until the program is brought to
  /// the foreground, and no key typed there is the program's.
  bool Away() const { return away_; }
  /// Gives the terminal back: the display's leave string, the line modes as they were.
  void Release();

 private:
  void InstallHandlers();
  /// Takes the terminal again, if the program has it: false while it is in the background.
  bool Enter();

  std::string enter_;
  bool taken_ = false;
  bool servicing_ = false;
  bool away_ = false;
  std::function<void()> redraw_;
};

}  // namespace platform
