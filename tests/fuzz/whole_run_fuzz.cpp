// The whole program, run in process from its start to one of its ends on the in-memory host, a
// recording front end and a script of keys, with the directory, the keys and one failing host
// call chosen by the input.
//
// Input: four bytes, then up to four sections separated by the byte 254: the AE.BAT, the
// AE.BAK and the DIVURAZ.OPT put in the directory, and the keys.
// - Byte 0 tells which files there are: bits 0-1 AE.BAT (0 none, 1 empty, 2 or 3 the bytes of
//   its section), bit 2 AE.BAT write-protected, bit 3 an AE.BAK, bit 4 a DIVURAZ.OPT, bit 5 a
//   host call fails, bit 6 AE.BAK write-protected, bit 7 AE.BAK a second name of AE.BAT (a
//   hard link) in place of a file of its own.
// - Byte 1 is the number of the failing host call (counted from 1), byte 2 picks its errno.
// - Byte 3 puts something other than a regular file under one name: bits 0-1 the name (0
//   none, 1 AE.BAT, 2 AE.BAK, 3 DIVURAZ.OPT), bits 2-3 what (a directory, a FIFO, a socket, a
//   device).
// - Each byte of the keys is one key: 0 is Ctrl-@, 240-255 an extended key, any other byte the
//   character of that code. When the keys are used up, input has ended.
//
// What is checked, for every input:
// - The run ends, and within bounds: input that ends while a key is awaited gives the break
//   end ("*Break*", exit status 1), no key is awaited after it, and the printed characters
//   and host calls stay within what the files and keys can account for (a loop that does
//   none of these is caught as a hang by the fuzzer's timeout).
// - Exit status 0 only when AE.BAT was kept (the file there before, byte for byte) or written
//   (ECHO OFF first, CLS last).
// - All or nothing: AE.BAT after the run is the file there before, byte for byte, or none, or
//   a whole new file (whole 128-byte records, ECHO OFF to CLS, each line ending in CR LF,
//   the byte 26 and zero filler), whatever failed.
// - An AE.BAT that held anything but its end before the run is, after it, still AE.BAT or
//   AE.BAK, byte for byte: only an empty one, or one of the byte 26 and filler alone, is
//   deleted without a backup.
// - No name but AE.BAT, AE.BAK, DIVURAZ.OPT and the unfinished AE.BAT.new is touched, and
//   AE.BAT.new is left only when a call on it failed.
// - Every file opened is closed exactly once (a handle closed twice or used after its close
//   is the host's misuse).
// With MORVANTIC_FUZZ_SHOW set, each run's transcript, exit status and host calls go to
// standard error.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/steps.h"
#include "fuzz/fuzz_targets.h"
#include "run/run_end.h"
#include "support/console_fixture.h"
#include "support/fake_host_file.h"
#include "support/recording_front_end.h"

namespace {

using testing_support::FakeHostFile;
using testing_support::LoggedCall;

constexpr std::string_view kBatch = "AE.BAT";
constexpr std::string_view kUnfinished = "AE.BAT.new";
constexpr std::string_view kBackup = "AE.BAK";
constexpr std::string_view kOptions = "DIVURAZ.OPT";
constexpr char kSectionEnd = '\xfe';

constexpr std::size_t kHeader = 4;
constexpr std::uint8_t kBatchEmpty = 1, kBatchProtected = 1 << 2, kBackupThere = 1 << 3,
                       kOptionsThere = 1 << 4, kFault = 1 << 5, kBackupProtected = 1 << 6,
                       kBackupLinked = 1 << 7;
constexpr std::string_view kNames[] = {kBatch, kBackup, kOptions};
constexpr textfile::Special kSpecials[] = {textfile::Special::kDirectory, textfile::Special::kFifo,
                                           textfile::Special::kSocket, textfile::Special::kDevice};

// The fault classes: what a host may answer to a call on one of the three names. Not ENOENT
// nor ENOTDIR: for a plain name in the current directory they say that the name is not there,
// which the directory itself tells (the input chooses the files), and the program rightly
// takes them for a file that is gone.
constexpr int kErrnos[] = {ENOSPC, EFBIG,  EROFS, ENXIO, ENODEV, EIO,    EACCES,       EPERM,
                           EEXIST, EISDIR, ELOOP, EINTR, EBUSY,  EMFILE, ENAMETOOLONG, ETXTBSY};

// Shift-Tab, F1, F10, F11, F12, the cursor and editing keys, Ctrl-@, and two codes that name
// no PC key.
constexpr std::uint8_t kExtendedScans[16] = {15, 59, 68, 133, 134, 71, 72, 73,
                                             75, 77, 79, 80,  81,  82, 83, 3};

void Expect(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "whole run fuzz: %s\n", what);
  std::abort();
}

// Keys from the script, then the end of input; no key may be awaited after that end.
class ScriptKeys : public console::KeySource {
 public:
  explicit ScriptKeys(std::vector<std::string> keys) : keys_(std::move(keys)) {}

  /// Input has ended while a key was awaited.
  bool ended() const { return ended_; }

  console::KeyEvent Next(bool) override {
    Expect(!ended_, "a key awaited after input had ended");
    if (at_ == keys_.size()) {
      ended_ = true;
      return {console::KeyEvent::Kind::kEnded, {}};
    }
    return {console::KeyEvent::Kind::kKey, keys_[at_++]};
  }

 private:
  std::vector<std::string> keys_;
  std::size_t at_ = 0;
  bool ended_ = false;
};

// The recording front end, stopped once the run prints more than its input can account for.
class BoundedFrontEnd : public testing_support::RecordingFrontEnd {
 public:
  explicit BoundedFrontEnd(std::size_t most) : most_(most) {}

  void CharWritten(int row, int col) override {
    Count();
    RecordingFrontEnd::CharWritten(row, col);
  }
  void LineEnded() override {
    Count();
    RecordingFrontEnd::LineEnded();
  }

 private:
  void Count() { Expect(++printed_ <= most_, "printing without end"); }

  std::size_t most_;
  std::size_t printed_ = 0;
};

std::vector<std::string> KeysOf(std::string_view bytes) {
  std::vector<std::string> keys;
  for (char byte : bytes) {
    auto code = static_cast<std::uint8_t>(byte);
    if (code == 0 || code >= 240) {
      std::uint8_t scan = code == 0 ? 3 : kExtendedScans[code - 240];
      keys.push_back(std::string(1, '\0') + static_cast<char>(scan));
    } else {
      keys.emplace_back(1, byte);
    }
  }
  return keys;
}

// The sections of the input after its first bytes; missing ones are empty.
std::vector<std::string_view> SectionsOf(std::string_view rest) {
  std::vector<std::string_view> sections;
  while (sections.size() < 3) {
    std::size_t end = rest.find(kSectionEnd);
    if (end == std::string_view::npos) break;
    sections.push_back(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  sections.push_back(rest);
  sections.resize(4);
  return sections;
}

bool IsOneOfTheNames(std::string_view name) {
  return name == kBatch || name == kBackup || name == kOptions || name == kUnfinished;
}

// The text of a batch file up to its byte 26.
std::string_view TextOf(std::string_view bytes) { return bytes.substr(0, bytes.find('\x1a')); }

bool IsWrittenBatchFile(std::string_view bytes) {
  std::string_view text = TextOf(bytes);
  return bytes.size() % 128 == 0 && text.size() < bytes.size() &&
         text.starts_with("ECHO OFF\r\n") && text.ends_with("CLS\r\n");
}

// A new AE.BAT is whole, or it is not there at all.
void CheckNewBatchFile(std::string_view bytes) {
  Expect(IsWrittenBatchFile(bytes), "AE.BAT neither the old file nor a whole new one");
  Expect(std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(TextOf(bytes).size()) + 1,
                     bytes.end(), [](char c) { return c == '\0'; }),
         "AE.BAT with more than zero filler after the byte 26");
}

// A file that takes the no-data road and holds nothing behind its end either: only such a
// file is deleted without a backup.
bool IsDisposable(std::string_view bytes) {
  return bytes.empty() || (bytes[0] == '\x1a' && bytes.find_first_not_of(std::string_view(
                                                     "\0\x1a", 2)) == std::string_view::npos);
}

// What a run did, for a look at a finding: MORVANTIC_FUZZ_SHOW=1 in the environment.
void Show(int status, const testing_support::RecordingFrontEnd& front_end,
          const FakeHostFile& host) {
  std::fputs("--- transcript\n", stderr);
  std::fwrite(front_end.transcript.data(), 1, front_end.transcript.size(), stderr);
  std::fprintf(stderr, "\n--- exit status %d; host calls:\n", status);
  for (const LoggedCall& call : host.log) {
    std::ostringstream line;
    line << call << '\n';
    std::fputs(line.str().c_str(), stderr);
  }
  for (const std::string& name : host.Names()) {
    std::fprintf(stderr, "--- %s: %zu bytes\n", name.c_str(), host.Bytes(name).size());
  }
}

}  // namespace

namespace fuzz {

int WholeRunOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  const std::uint8_t flags = data[0];
  const std::vector<std::string_view> sections =
      SectionsOf(std::string_view(reinterpret_cast<const char*>(data) + kHeader, size - kHeader));

  FakeHostFile host;
  std::optional<std::string> old_batch;
  if ((flags & 3) != 0) {
    old_batch = (flags & 3) == kBatchEmpty ? std::string() : std::string(sections[0]);
    host.Seed(kBatch, *old_batch, (flags & kBatchProtected) != 0);
  }
  if ((flags & kBackupLinked) != 0 && old_batch) {
    host.Link(kBackup, kBatch);
  } else if ((flags & kBackupThere) != 0) {
    host.Seed(kBackup, sections[1], (flags & kBackupProtected) != 0);
  }
  if ((flags & kOptionsThere) != 0) host.Seed(kOptions, sections[2]);
  if (const int special = data[3] & 3; special != 0) {
    host.SeedSpecial(kNames[special - 1], kSpecials[(data[3] >> 2) & 3]);
    if (special == 1) old_batch.reset();
  }
  if ((flags & kFault) != 0) host.FailCall(data[1], kErrnos[data[2] % std::size(kErrnos)]);

  // Every byte of the files is read, shown and written a bounded number of times; every key
  // is echoed with at most the advice on how to answer.
  const std::vector<std::string> keys = KeysOf(sections[3]);
  const std::size_t most_calls = 256 + size;
  host.on_call = [most_calls](std::size_t number) {
    Expect(number <= most_calls, "host calls without end");
  };
  BoundedFrontEnd front_end(std::size_t{64} * 1024 + 4 * size + 512 * keys.size());
  ScriptKeys key_source(keys);
  testing_support::FakeClock clock;

  const int status =
      run::ExitStatusOf(dialogue::RunProgram({&front_end, &key_source, &clock, &host}));

  if (std::getenv("MORVANTIC_FUZZ_SHOW") != nullptr) Show(status, front_end, host);
  Expect(status == run::kExitSucceeded || status == run::kExitFailed || status == run::kExitBroken,
         "an exit status other than 0, 1 and 3");
  // The keys are the only way to the break end here; a close that fails on the way out makes
  // it a failure.
  Expect(status != run::kExitBroken || key_source.ended(), "the break end with keys to spare");
  const std::string batch = host.Bytes(kBatch);
  const bool kept = old_batch && host.Exists(kBatch) && batch == *old_batch;
  if (key_source.ended()) {
    Expect((status == run::kExitBroken || status == run::kExitFailed) &&
               front_end.transcript.find("\n*Break*") != std::string::npos,
           "input ended without the break end");
  }
  if (status == 0) {
    Expect(kept || IsWrittenBatchFile(batch), "exit status 0 with AE.BAT neither kept nor written");
  }
  const bool special_batch = (data[3] & 3) == 1;
  if (!special_batch && host.Exists(kBatch) && !kept) CheckNewBatchFile(batch);
  if (old_batch && !IsDisposable(*old_batch)) {
    Expect(kept || (host.Exists(kBackup) && host.Bytes(kBackup) == *old_batch),
           "an AE.BAT that held data is lost");
  }
  for (const LoggedCall& call : host.log) {
    Expect(IsOneOfTheNames(call.name) && (call.to.empty() || IsOneOfTheNames(call.to)),
           "a name other than the four is touched");
  }
  for (const std::string& name : host.Names()) {
    Expect(IsOneOfTheNames(name), "a file other than the four is left");
  }
  if (host.Exists(kUnfinished)) {
    Expect(std::any_of(host.log.begin(), host.log.end(),
                       [](const LoggedCall& call) {
                         return call.err != 0 &&
                                (call.name == kUnfinished || call.to == kUnfinished);
                       }),
           "the unfinished AE.BAT.new left behind");
  }
  Expect(host.OpenNames().empty(), "a file left open");
  Expect(host.misuse.empty(), "a handle closed twice or used after its close");
  return 0;
}

}  // namespace fuzz
