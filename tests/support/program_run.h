#pragma once

// Runs the built program the way a script would: in a scratch directory of its own, with the
// keys as bytes on a pipe and the plain transcript read back from standard output. Each test
// gets its own directory, so tests run in parallel.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/child_process.h"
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

// The keys on the program's standard input: written as the pipe takes them, then the input
// closed, or held open without its end for a signal that waits until every key is read.
class KeyFeed {
 public:
  KeyFeed(Pipe& input, std::string_view keys, bool hold_open)
      : input_(input), keys_(keys), hold_open_(hold_open) {
    SetNonBlocking(input_.write_end());
    if (keys_.empty()) input_.CloseWrite();  // no keys: the input ends at once, held or not
  }

  /// The input to wait on for room while keys are still to be written, else -1.
  int Waiting() const { return sent_ < keys_.size() ? input_.write_end() : -1; }

  /// Writes what the pipe takes now; a program that has ended takes the rest as written.
  void Write() {
    ssize_t n = write(input_.write_end(), keys_.data() + sent_, keys_.size() - sent_);
    if (n > 0) sent_ += static_cast<std::size_t>(n);
    if (n < 0 && errno != EAGAIN && errno != EINTR) sent_ = keys_.size();
    if (sent_ == keys_.size() && !hold_open_) input_.CloseWrite();
  }

  /// Whether every key is written to an input held open.
  bool Held() const { return hold_open_ && input_.write_end() >= 0 && sent_ == keys_.size(); }

  /// Whether the program has read every key of an input held open.
  bool AllRead() const {
    int unread = 0;
    return Held() && ioctl(input_.write_end(), FIONREAD, &unread) == 0 && unread == 0;
  }

 private:
  Pipe& input_;
  std::string_view keys_;
  bool hold_open_;
  std::size_t sent_ = 0;
};

// One of the program's output streams, read as it comes until its writer closes it.
class OutputStream {
 public:
  OutputStream(Pipe& pipe, std::string& into) : pipe_(pipe), into_(into) {
    SetNonBlocking(pipe_.read_end());
  }

  bool open() const { return open_; }
  pollfd ToWaitOn() const { return {open_ ? pipe_.read_end() : -1, POLLIN, 0}; }

  /// Reads what is there once the wait says so; the stream is shut once the other end is.
  void Read(const pollfd& waited) {
    if (!open_ || waited.revents == 0) return;
    char buffer[65536];
    for (;;) {
      ssize_t n = read(pipe_.read_end(), buffer, sizeof buffer);
      if (n > 0) {
        into_.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      open_ = n < 0 && errno == EAGAIN;
      return;
    }
  }

 private:
  Pipe& pipe_;
  std::string& into_;
  bool open_ = true;
};

// The one signal a run may ask for, sent at its moment: every key read from the input held
// open, the first transcript bytes, or the transcript's end as given.
class SignalAtMoment {
 public:
  explicit SignalAtMoment(const RunOptions& options) : options_(options) {}

  /// Whether the moment can come without the program doing anything the wait would see.
  bool ComesUnseen(const KeyFeed& keys) const { return !sent_ && keys.Held(); }

  /// Whether standard error is held full until the signal has gone.
  bool HoldsErrors() const { return options_.signal_at_transcript_end != 0 && !sent_; }

  void SendIfDue(pid_t pid, const KeyFeed& keys, const std::string& transcript) {
    if (sent_) return;
    if (keys.AllRead()) {
      Send(pid, options_.signal_once_keys_taken);
    } else if (options_.signal_at_first_output != 0 && !transcript.empty()) {
      Send(pid, options_.signal_at_first_output);
    } else if (HoldsErrors() && transcript.ends_with(options_.transcript_end)) {
      Send(pid, options_.signal_at_transcript_end);
    }
  }

 private:
  void Send(pid_t pid, int signal_number) {
    kill(pid, signal_number);
    sent_ = true;
  }

  const RunOptions& options_;
  bool sent_ = false;
};

// Feeds the keys and collects both output streams until the program has closed them, sending
// the signal asked for on the way; false when the deadline came first and the program was
// killed.
inline bool Converse(pid_t pid, const RunOptions& options, KeyFeed& keys, OutputStream& out,
                     OutputStream& err, RunResult& result) {
  SignalAtMoment moment(options);
  const auto deadline = std::chrono::steady_clock::now() + options.deadline;
  while (out.open() || err.open()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      return false;
    }
    pollfd fds[3] = {out.ToWaitOn(),
                     moment.HoldsErrors() ? pollfd{-1, POLLIN, 0} : err.ToWaitOn(),
                     {keys.Waiting(), POLLOUT, 0}};
    // While the keys are still to be read nothing else may wake the wait: look again soon.
    auto wait = moment.ComesUnseen(keys) ? std::min<std::int64_t>(left.count(), 5)
                                         : static_cast<std::int64_t>(left.count());
    if (poll(fds, 3, static_cast<int>(wait)) < 0 && errno != EINTR) return true;
    out.Read(fds[0]);
    err.Read(fds[1]);
    if (fds[2].revents != 0) keys.Write();
    moment.SendIfDue(pid, keys, result.transcript);
  }
  return true;
}

}  // namespace program_run_detail

/// Runs `program` in `dir` with the given keys and collects its transcript and exit status.
inline RunResult RunIn(const ScratchDir& dir, const std::string& program,
                       const RunOptions& options) {
  using namespace program_run_detail;
  RunResult result;
  pid_t pid = -1;
  {
    Pipe in, out, err;
    const std::size_t held_errors =
        options.signal_at_transcript_end != 0 ? Fill(err.write_end()) : 0;
    pid = StartChild({.program = program,
                      .args = options.args,
                      .directory = dir.path(),
                      .in = in.read_end(),
                      .out = out.write_end(),
                      .err = err.write_end()});
    in.CloseRead();  // the program's own ends
    out.CloseWrite();
    err.CloseWrite();
    // A program that ends before taking all its keys must not kill the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    KeyFeed keys(in, options.keys, options.signal_once_keys_taken != 0);
    OutputStream transcript(out, result.transcript), errors(err, result.errors);
    result.timed_out = !Converse(pid, options, keys, transcript, errors, result);
    result.errors.erase(0, std::min(held_errors, result.errors.size()));
  }  // every pipe closed: a program still writing learns that nobody reads
  result.exit_status = WaitForExit(pid);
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
