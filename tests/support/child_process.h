#pragma once

// The one way the tests start a program of their own: fork, the standard streams put in place,
// exec. Whoever starts it (a run on pipes, a run on a pseudo-terminal or as a job of a shell
// there, a test that kills it at a drawn moment) says only what differs.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

/// How a program is started: its path and words, the directory it starts in, the descriptors
/// its standard streams take, and, where given, its environment and a terminal of its own.
struct ChildSetup {
  std::string program{};              // the executable's path, also the program's name
  std::vector<std::string> args{};    // the words after its name
  std::filesystem::path directory{};  // empty: the test's own
  int in = -1, out = -1, err = -1;    // -1: /dev/null
  std::optional<std::vector<std::string>> environment{};  // absent: the test's own
  bool own_terminal = false;  // a session of its own, with `in` its controlling terminal
};

/// A program made ready to start: its words, environment and directory laid out before any
/// fork, so that the child makes only the calls that are safe between a fork and an exec.
class Child {
 public:
  explicit Child(ChildSetup setup);
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  /// Starts the program as a shell starts one: only its three standard streams open, every
  /// signal at its default, and no core file should a signal end it. Throws when no process
  /// could be made; a program that cannot start ends with 126 (no directory) or 127.
  pid_t Start() const;
  /// Becomes the program, as `Start` makes it, in a process already forked for it (a job a
  /// shell has put in its own process group).
  [[noreturn]] void Become() const;

 private:
  ChildSetup setup_;
  std::vector<std::string> words_;
  std::vector<std::string> environment_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
  std::string directory_;
};

/// Starts the program in one call, as `Child::Start` does.
pid_t StartChild(ChildSetup setup);

/// The exit status as a shell tells it from a wait: 128 + the signal number when a signal
/// ended the program.
int ExitStatusOf(int wait_status);

/// Waits for the program to end and gives its exit status.
int WaitForExit(pid_t pid);

/// A pipe whose ends are closed with it, or each on its own before.
class Pipe {
 public:
  Pipe();  // throws when the system gives none
  ~Pipe();
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  int read_end() const { return ends_[0]; }
  int write_end() const { return ends_[1]; }
  void CloseRead();
  void CloseWrite();

 private:
  int ends_[2] = {-1, -1};
};

}  // namespace testing_support
