#pragma once

// Runs the built program the way a script would: in a scratch directory of its own, with the
// keys as bytes on a pipe and the plain transcript read back from standard output. Each test
// gets its own directory, so tests run in parallel.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/project_files.h"
#include "support/scratch_dir.h"

namespace testing_support {

/// What a run left behind on its standard streams and in its exit status.
struct RunResult {
  std::string transcript;  // standard output
  std::string errors;      // standard error
  int exit_status = -1;    // 128 + the signal number when a signal ended it
  bool timed_out = false;  // killed after the deadline
};

struct RunOptions {
  std::string keys;                // the bytes on standard input, then its end
  std::vector<std::string> args;   // arguments after the program's name
  int signal_at_first_output = 0;  // sent once the first transcript bytes arrive
  std::chrono::seconds deadline{60};
  // Sent once the program has read every key; standard input then stays open, without its
  // end, until the program ends.
  int signal_once_keys_taken = 0;
  // Sent once the transcript ends with `transcript_end`; standard error is meanwhile a pipe
  // already full, which holds the program at its first line there, and what it then takes is
  // read into `errors`.
  int signal_at_transcript_end = 0;
  std::string transcript_end{};
};

namespace program_run_detail {

inline void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Reads what is there; false once the other end is closed.
// Fills a pipe's buffer through its write end; how many bytes it took.
inline std::size_t Fill(int fd) {
  int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const std::string block(4096, 'x');
  std::size_t filled = 0;
  for (;;) {
    ssize_t n = write(fd, block.data(), block.size());
    if (n <= 0) break;
    filled += static_cast<std::size_t>(n);
  }
  fcntl(fd, F_SETFL, flags);  // the program's own writes find the pipe as a shell gives it
  return filled;
}

inline bool Drain(int fd, std::string& into) {
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && errno == EAGAIN;
  }
}

}  // namespace program_run_detail

/// Runs `program` in `dir` with the given keys and collects its transcript and exit status.
inline RunResult RunIn(const ScratchDir& dir, const std::string& program,
                       const RunOptions& options) {
  using namespace program_run_detail;
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  const bool hold_errors = options.signal_at_transcript_end != 0;
  const std::size_t held_errors = hold_errors ? Fill(err[1]) : 0;
  std::vector<std::string> words = {program};
  words.insert(words.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  SetNonBlocking(in[1]);
  SetNonBlocking(out[0]);
  SetNonBlocking(err[0]);
  // A program that ends before taking all its keys must not kill the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);

  RunResult result;
  std::size_t keys_sent = 0;
  int keys_fd = in[1];
  if (options.keys.empty()) {
    close(keys_fd);
    keys_fd = -1;
  }
  int held_keys_fd = -1;  // every key written, the input kept open
  bool out_open = true, err_open = true, signalled = false;
  auto deadline = std::chrono::steady_clock::now() + options.deadline;
  while (out_open || err_open) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      result.timed_out = true;
      break;
    }
    pollfd fds[3] = {{out_open ? out[0] : -1, POLLIN, 0},
                     {err_open && !(hold_errors && !signalled) ? err[0] : -1, POLLIN, 0},
                     {keys_fd, POLLOUT, 0}};
    // While the keys are still to be taken nothing else may wake the wait: look again soon.
    auto wait = held_keys_fd >= 0 && !signalled ? std::min<std::int64_t>(left.count(), 5)
                                                : static_cast<std::int64_t>(left.count());
    if (poll(fds, 3, static_cast<int>(wait)) < 0 && errno != EINTR) break;
    if (out_open && fds[0].revents != 0) out_open = Drain(out[0], result.transcript);
    if (err_open && fds[1].revents != 0) err_open = Drain(err[0], result.errors);
    if (keys_fd >= 0 && fds[2].revents != 0) {
      ssize_t n = write(keys_fd, options.keys.data() + keys_sent, options.keys.size() - keys_sent);
      if (n > 0) keys_sent += static_cast<std::size_t>(n);
      if (n < 0 && errno != EAGAIN && errno != EINTR) keys_sent = options.keys.size();
      if (keys_sent == options.keys.size()) {
        if (options.signal_once_keys_taken == 0) close(keys_fd);
        held_keys_fd = options.signal_once_keys_taken == 0 ? -1 : keys_fd;
        keys_fd = -1;
      }
    }
    int unread = 0;
    if (held_keys_fd >= 0 && !signalled && ioctl(held_keys_fd, FIONREAD, &unread) == 0 &&
        unread == 0) {
      kill(pid, options.signal_once_keys_taken);
      signalled = true;
    }
    if (options.signal_at_first_output != 0 && !signalled && !result.transcript.empty()) {
      kill(pid, options.signal_at_first_output);
      signalled = true;
    }
    if (hold_errors && !signalled && result.transcript.ends_with(options.transcript_end)) {
      kill(pid, options.signal_at_transcript_end);
      signalled = true;
    }
  }
  result.errors.erase(0, std::min(held_errors, result.errors.size()));
  if (keys_fd >= 0) close(keys_fd);
  if (held_keys_fd >= 0) close(held_keys_fd);
  close(out[0]);
  close(err[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

/// Runs the built program in `dir`.
inline RunResult RunMorvantic(const ScratchDir& dir, const RunOptions& options) {
  return RunIn(dir, MorvanticPath(), options);
}
inline RunResult RunMorvantic(const ScratchDir& dir, std::string_view keys) {
  return RunMorvantic(dir, RunOptions{std::string(keys), {}, 0, std::chrono::seconds{60}});
}

}  // namespace testing_support
