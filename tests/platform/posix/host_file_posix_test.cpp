#include "platform/posix/host_file_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "dialogue/steps.h"
#include "errortrap/end_request.h"
#include "errortrap/trap.h"
#include "platform/posix/signal_handlers.h"
#include "run/run_end.h"
#include "support/console_fixture.h"
#include "support/project_files.h"
#include "support/raised.h"
#include "support/scratch_dir.h"
#include "support/screen_rows.h"
#include "textfile/line_reader.h"
#include "textfile/slots.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Done;
using testing_support::FaultNumber;
using testing_support::Raised;
using textfile::Entry;
using textfile::HostCall;
using textfile::Slot;

constexpr Slot kBatch{1};

// Runs a test inside a fresh temporary directory, the current directory for its duration.
class OnDisk : public ::testing::Test {
 protected:
  void TearDown() override {
    Raised([&] { files.CloseAllFiles(); });
  }

  void Write(const std::string& name, const std::string& bytes) { dir_.Write(name, bytes); }
  std::string Read(const std::string& name) { return dir_.Read(name).value_or(""); }

  testing_support::ScratchDir dir_;
  testing_support::CurrentDirectory inside_{dir_.path()};
  platform::PosixHostFile host;
  errortrap::EndState end_state;
  textfile::Files files{host, end_state};
};

TEST_F(OnDisk, WritesAndReadsBackWholeRecords) {
  files.OpenForOutput(kBatch, "AE.BAT");
  files.WriteLine(kBatch, "ECHO OFF");
  files.WriteLine(kBatch, "CLS");
  files.CloseFile(kBatch);
  EXPECT_FALSE(fs::exists("AE.BAT"));  // not before it is whole and put in place
  files.PutInPlace("AE.BAT");
  EXPECT_EQ(Read("AE.BAT"), "ECHO OFF\r\nCLS\r\n\x1A" + std::string(112, '\0'));
  EXPECT_FALSE(fs::exists("AE.BAT.new"));

  files.OpenForInput(kBatch, "AE.BAT");
  EXPECT_EQ(textfile::ReadLine(files, kBatch), "ECHO OFF");
  EXPECT_EQ(textfile::ReadLine(files, kBatch), "CLS");
  EXPECT_TRUE(files.AtEnd(kBatch));
}

TEST_F(OnDisk, ReadsAShortLastRecordPaddedWithZeros) {
  Write("IN.TXT", std::string(200, 'x'));
  textfile::HostHandle handle = Done(host.OpenExisting("IN.TXT"));
  textfile::Record record;
  EXPECT_TRUE(Done(host.ReadRecord(handle, 1, record)));
  EXPECT_EQ(std::string(record.begin(), record.end()),
            std::string(72, 'x') + std::string(56, '\0'));
  record.fill(7);
  EXPECT_FALSE(Done(host.ReadRecord(handle, 2, record)));
  EXPECT_EQ(record, textfile::Record{});
  Done(host.Close(handle));
}

TEST_F(OnDisk, RecordsBeyondTheReadAheadComeFromTheirOwnPlace) {
  // Three read-aheads and a short record: every record, in any order, holds its own bytes.
  std::string bytes;
  for (int i = 0; bytes.size() < 200'000; ++i) bytes += static_cast<char>('a' + i % 23);
  Write("BIG.BAT", bytes);
  textfile::HostHandle handle = Done(host.OpenExisting("BIG.BAT"));
  const auto last = static_cast<std::uint32_t>(bytes.size() / textfile::kRecordSize);
  for (std::uint32_t number : {0u, 1u, 511u, 512u, 1200u, last, 3u, last + 1}) {
    textfile::Record record;
    bool has_data = Done(host.ReadRecord(handle, number, record));
    std::string expected =
        bytes.substr(std::min<std::size_t>(bytes.size(), std::size_t{number} * 128), 128);
    EXPECT_EQ(has_data, !expected.empty()) << number;
    expected.resize(128, '\0');
    EXPECT_EQ(std::string(record.begin(), record.end()), expected) << number;
  }
  Done(host.Close(handle));
}

TEST_F(OnDisk, ADescriptorUsedAgainReadsItsOwnFile) {
  // The system hands a closed file's descriptor to the next open: nothing read ahead for the
  // first file may be served for the second.
  Write("ONE.BAT", std::string(300, '1'));
  Write("TWO.BAT", std::string(300, '2'));
  textfile::Record twos;
  twos.fill('2');
  for (bool drop : {false, true}) {
    textfile::HostHandle first = Done(host.OpenExisting("ONE.BAT"));
    textfile::Record record;
    ASSERT_TRUE(Done(host.ReadRecord(first, 1, record)));
    if (drop) {
      host.Drop(first);
    } else {
      Done(host.Close(first));
    }
    textfile::HostHandle second = Done(host.OpenExisting("TWO.BAT"));
    EXPECT_EQ(second, first);
    ASSERT_TRUE(Done(host.ReadRecord(second, 1, record)));
    EXPECT_EQ(record, twos) << drop;
    Done(host.Close(second));
  }
}

// Names that are no regular file, straight or through a link: nothing waits (a FIFO without
// a writer, a device that never ends), nothing is read or replaced, and each operation raises
// where it stands: 64 for a directory or a loop of links, 68 for a FIFO, socket or device.
TEST_F(OnDisk, OnlyRegularFilesAreReadOrReplaced) {
  const struct {
    std::string_view what;
    std::function<void(const char*)> make;
    int code;
  } kKinds[] = {
      {"directory", [](const char* name) { fs::create_directory(name); }, 64},
      {"FIFO", [](const char* name) { ASSERT_EQ(::mkfifo(name, 0644), 0); }, 68},
      {"socket",
       [](const char* name) {
         int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strcpy(address.sun_path, name);
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
       },
       68},
      {"link to a device", [](const char* name) { fs::create_symlink("/dev/zero", name); }, 68},
      {"link to a FIFO",
       [](const char* name) {
         std::string target = std::string(name) + ".FIFO";
         ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
         fs::create_symlink(target, name);
       },
       68},
      {"link to a directory",
       [](const char* name) {
         std::string target = std::string(name) + ".DIR";
         fs::create_directory(target);
         fs::create_symlink(target, name);
       },
       64},
      {"loop of links",
       [](const char* name) {
         std::string other = std::string(name) + ".LINK";
         fs::create_symlink(name, other);
         fs::create_symlink(other, name);
       },
       64},
  };
  for (const auto& kind : kKinds) {
    SCOPED_TRACE(kind.what);
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    kind.make("AE.BAT");
    kind.make("AE.BAK");
    EXPECT_EQ(Raised([&] { files.OpenForInput(kBatch, "AE.BAT"); }), kind.code);
    EXPECT_EQ(Raised([&] { files.OpenForOutput(kBatch, "AE.BAT"); }), kind.code);
    EXPECT_EQ(Raised([&] { files.DeleteFile("AE.BAT"); }), kind.code);
    Write("NEW.BAT", "declined");
    EXPECT_EQ(Raised([&] { files.BackUpFile("NEW.BAT", "AE.BAK"); }), kind.code);
    EXPECT_EQ(Read("NEW.BAT"), "declined");
    EXPECT_EQ(Raised([&] { files.WriteLine(kBatch, "x"); }), 52);  // nothing was opened
  }
}

// The words of a failure name the call, its names and the host's reason.
TEST_F(OnDisk, FailuresCarryTheHostsWords) {
  fs::create_directory("AE.BAT");
  try {
    files.OpenForInput(kBatch, "AE.BAT");
    ADD_FAILURE() << "a directory was opened";
  } catch (const errortrap::Failure& failure) {
    ASSERT_TRUE(failure.host);
    EXPECT_EQ(failure.host->doing, "cannot open AE.BAT");
    EXPECT_EQ(failure.host->reason, "Is a directory");
  }
  Write("OUT.BAT", "");
  int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  textfile::HostResult<> written =
      host.WriteRecord(textfile::HostHandle{fd}, 0, textfile::Record{});
  ASSERT_FALSE(written.done()) << "a full device took a record";
  EXPECT_EQ(written.fault().kind, textfile::HostFault::Kind::kNoSpace);
  EXPECT_EQ(written.fault().words, "No space left on device");
  ::close(fd);
}

TEST_F(OnDisk, MissingFilesAre53) {
  EXPECT_EQ(Done(host.Look("NONE.TXT")), Entry::kMissing);
  EXPECT_EQ(Raised([&] { files.OpenForInput(kBatch, "NONE.TXT"); }), 53);
  EXPECT_EQ(Raised([&] { files.DeleteFile("NONE.TXT"); }), 53);
  EXPECT_EQ(Raised([&] { files.BackUpFile("NONE.TXT", "NONE.BAK"); }), 53);
}

TEST_F(OnDisk, AProtectedFileStaysAndCreatingItIs67) {
  Write("AE.BAT", "old\r\n");
  fs::permissions("AE.BAT", fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(Done(host.Look("AE.BAT")), Entry::kProtected);
  files.DeleteFile("AE.BAT");
  files.BackUpFile("AE.BAT", "AE.BAK");
  EXPECT_EQ(Raised([&] { files.OpenForOutput(kBatch, "AE.BAT"); }), 67);
  EXPECT_EQ(Read("AE.BAT"), "old\r\n");
  EXPECT_FALSE(fs::exists("AE.BAK"));
}

// Two names are one file when they lead to one inode, through links or as hard links.
TEST_F(OnDisk, SameFileFollowsLinksBothWays) {
  Write("AE.BAT", "mine");
  Write("OTHER.BAT", "mine");
  fs::create_symlink("AE.BAT", "TO.BAT");
  fs::create_hard_link("AE.BAT", "HARD.BAT");
  fs::create_symlink("NOWHERE.BAT", "DANGLING");
  const struct {
    const char* name;
    const char* other;
    bool same;
  } kCases[] = {
      {"AE.BAT", "TO.BAT", true},         {"TO.BAT", "AE.BAT", true},
      {"AE.BAT", "HARD.BAT", true},       {"TO.BAT", "HARD.BAT", true},
      {"AE.BAT", "OTHER.BAT", false},     {"AE.BAT", "NONE.BAT", false},
      {"DANGLING", "NOWHERE.BAT", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Done(host.SameFile(c.name, c.other)), c.same) << c.name << " " << c.other;
  }
  EXPECT_EQ(Raised([&] { files.BackUpFile("TO.BAT", "AE.BAT"); }), 58);
  EXPECT_EQ(Read("AE.BAT"), "mine");
  EXPECT_TRUE(fs::is_symlink("TO.BAT"));
}

TEST_F(OnDisk, BackUpFileReplacesAnOlderBackup) {
  Write("AE.BAT", "new");
  Write("AE.BAK", "old");
  files.BackUpFile("AE.BAT", "AE.BAK");
  EXPECT_FALSE(fs::exists("AE.BAT"));
  EXPECT_EQ(Read("AE.BAK"), "new");

  Write("AE.BAT", "newer");
  fs::permissions("AE.BAK", fs::perms::owner_read);
  // A protected backup is kept, and so is the file.
  EXPECT_EQ(Raised([&] { files.BackUpFile("AE.BAT", "AE.BAK"); }), 70);
  EXPECT_EQ(Read("AE.BAT"), "newer");
  EXPECT_EQ(Read("AE.BAK"), "new");
}

TEST_F(OnDisk, SymbolicLinksAreNeverFollowedForWriting) {
  Write("TARGET.TXT", "keep me");
  fs::create_symlink("TARGET.TXT", "AE.BAT");
  fs::create_symlink("NOWHERE.TXT", "DANGLING");
  EXPECT_EQ(FaultNumber(HostCall::kCreate, host.Create("AE.BAT")), 58);  // the name is taken
  EXPECT_EQ(FaultNumber(HostCall::kCreate, host.Create("DANGLING")), 58);
  EXPECT_FALSE(fs::exists("NOWHERE.TXT"));

  // The new file, put in place, replaces the link itself with a plain file.
  files.OpenForOutput(kBatch, "AE.BAT");
  files.WriteLine(kBatch, "CLS");
  files.CloseFile(kBatch);
  EXPECT_TRUE(fs::is_symlink("AE.BAT"));
  files.PutInPlace("AE.BAT");
  EXPECT_FALSE(fs::is_symlink("AE.BAT"));
  EXPECT_EQ(Read("TARGET.TXT"), "keep me");
  EXPECT_EQ(Read("AE.BAT").substr(0, 6), "CLS\r\n\x1A");
}

TEST_F(OnDisk, WriteAndSyncErrorsAreRaisedWithTheirNumbers) {
  int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  textfile::HostHandle full{fd};
  EXPECT_EQ(FaultNumber(HostCall::kWrite, host.WriteRecord(full, 0, textfile::Record{})), 61);
  EXPECT_EQ(FaultNumber(HostCall::kSync, host.Sync(full)), 72);  // a device that cannot be synced
  Done(host.Close(full));
  EXPECT_EQ(FaultNumber(HostCall::kClose, host.Close(full)), 72);  // already closed
  EXPECT_EQ(FaultNumber(HostCall::kSync, host.Sync(full)), 72);
}

TEST_F(OnDisk, AFileThatCannotBeCreatedIs67) {
  // A directory that is not there takes no file, whoever asks.
  EXPECT_EQ(FaultNumber(HostCall::kCreate, host.Create("NODIR/AE.BAT")), 67);
  EXPECT_EQ(Raised([&] { files.OpenForOutput(kBatch, "NODIR/AE.BAT"); }), 67);
  EXPECT_EQ(Raised([&] { files.WriteLine(kBatch, "x"); }), 52);
}

// Calls that a signal interrupts, as a file system mounted to be interruptible does: the
// first `interrupted` tries of the call `which` fail with EINTR (when -1, the first thousand:
// for ever, as far as a test that fails need wait), and at try `signal_at` the end is asked
// for, as a terminate signal that came meanwhile would.
struct Interruptions {
  textfile::HostCall which = textfile::HostCall::kRead;
  int interrupted = 0;
  int signal_at = 0;
  void (*signal)() = [] { errortrap::RequestEnd(SIGTERM); };
  int tries = 0;
  int failed = 0;  // the tries that failed with EINTR
};
Interruptions interruptions;

bool Interrupts(textfile::HostCall call) {
  if (call != interruptions.which) return false;
  if (++interruptions.tries == interruptions.signal_at) interruptions.signal();
  constexpr int kForEver = 1000;
  int interrupted = interruptions.interrupted < 0 ? kForEver : interruptions.interrupted;
  if (interruptions.tries > interrupted) return false;
  ++interruptions.failed;
  errno = EINTR;
  return true;
}

platform::PosixCalls InterruptedCalls() {
  using textfile::HostCall;
  platform::PosixCalls calls = platform::SystemCalls();
  calls.open = [](const char* path, int flags, mode_t mode) {
    return Interrupts(HostCall::kOpen) ? -1 : ::open(path, flags, mode);
  };
  calls.pread = [](int fd, void* into, std::size_t count, off_t offset) -> ssize_t {
    return Interrupts(HostCall::kRead) ? -1 : ::pread(fd, into, count, offset);
  };
  calls.pwrite = [](int fd, const void* from, std::size_t count, off_t offset) -> ssize_t {
    return Interrupts(HostCall::kWrite) ? -1 : ::pwrite(fd, from, count, offset);
  };
  calls.fsync = [](int fd) { return Interrupts(HostCall::kSync) ? -1 : ::fsync(fd); };
  calls.unlink = [](const char* path) {
    return Interrupts(HostCall::kUnlink) ? -1 : ::unlink(path);
  };
  calls.rename = [](const char* from, const char* to) {
    return Interrupts(HostCall::kRename) ? -1 : std::rename(from, to);
  };
  return calls;
}

class Interrupted : public OnDisk {
 protected:
  void SetUp() override {
    interruptions = Interruptions{};
    OnDisk::SetUp();
  }

  // Whether the call `which`, interrupted as `interruptions` says, ended the run: the file
  // operation that makes the call, on files of the interrupting host.
  bool EndsTheRun(textfile::HostCall which) {
    fs::remove("AE.BAK");
    fs::remove("NEW.BAT.new");
    Write("AE.BAT", "ECHO OFF\r\n\x1a");
    Write("OLD.BAT", "x");
    interruptions.which = which;
    textfile::Files interrupted_files(host, end_state);
    try {
      switch (which) {
        case textfile::HostCall::kOpen:
        case textfile::HostCall::kRead:
          interrupted_files.OpenForInput(kBatch, "AE.BAT");
          break;
        case textfile::HostCall::kWrite:
        case textfile::HostCall::kSync:
          interrupted_files.OpenForOutput(kBatch, "NEW.BAT");
          interrupted_files.CloseFile(kBatch);
          break;
        case textfile::HostCall::kUnlink:
          interrupted_files.DeleteFile("OLD.BAT");
          break;
        case textfile::HostCall::kRename:
          interrupted_files.BackUpFile("AE.BAT", "AE.BAK");
          break;
        default:
          ADD_FAILURE() << "no such call here";
      }
    } catch (const errortrap::BreakRequest&) {
      return true;
    }
    interrupted_files.CloseAllFiles();
    return false;
  }

  platform::PosixHostFile host{InterruptedCalls()};
};

constexpr HostCall kInterruptible[] = {HostCall::kOpen, HostCall::kRead,   HostCall::kWrite,
                                       HostCall::kSync, HostCall::kUnlink, HostCall::kRename};

TEST_F(Interrupted, ACallIsMadeAgainUntilItGoesThrough) {
  for (HostCall call : kInterruptible) {
    interruptions = Interruptions{.interrupted = 2};
    EXPECT_FALSE(EndsTheRun(call)) << static_cast<int>(call);
    EXPECT_EQ(interruptions.failed, 2) << static_cast<int>(call);
  }
  EXPECT_EQ(Read("AE.BAK"), "ECHO OFF\r\n\x1a") << "the last call renamed it";
}

// A file system that interrupts every try: the end asked for meanwhile ends the run at the
// next try, whatever the call.
TEST_F(Interrupted, AnEndAskedForMeanwhileEndsTheRunAtTheNextTry) {
  for (HostCall call : kInterruptible) {
    interruptions = Interruptions{.interrupted = -1, .signal_at = 3};
    EXPECT_TRUE(EndsTheRun(call)) << static_cast<int>(call);
    EXPECT_EQ(interruptions.tries, 3) << static_cast<int>(call);
    errortrap::ResetProcessWideState();
  }
}

// The end sequence's own file work (closing, removing, putting back) runs to its end.
TEST_F(Interrupted, WithinTheEndSequenceACallIsMadeAgainAllTheSame) {
  for (HostCall call : kInterruptible) {
    errortrap::RequestEnd(SIGTERM);
    end_state.Begin();
    interruptions = Interruptions{.interrupted = 2};
    EXPECT_FALSE(EndsTheRun(call)) << static_cast<int>(call);
    EXPECT_EQ(interruptions.failed, 2) << static_cast<int>(call);
    errortrap::ResetProcessWideState();
  }
  EXPECT_EQ(Read("AE.BAK"), "ECHO OFF\r\n\x1a") << "the last call renamed it";
}

// Past the look at the request just before its rename, the new file is kept: an end asked for
// while its rename or the directory's sync after it is interrupted makes the call again, and
// the file stands, synced.
TEST_F(Interrupted, ANewFileWhoseRenameBeganIsKeptWhateverIsAskedMeanwhile) {
  for (HostCall call : {HostCall::kRename, HostCall::kSync}) {
    fs::remove("NEW.BAT");
    textfile::Files interrupted_files(host, end_state);
    interrupted_files.OpenForOutput(kBatch, "NEW.BAT");
    interrupted_files.CloseFile(kBatch);
    interruptions = Interruptions{.which = call, .interrupted = 2, .signal_at = 1};
    bool broken = false;
    try {
      interrupted_files.PutInPlace("NEW.BAT");
    } catch (const errortrap::BreakRequest&) {
      broken = true;
    }
    EXPECT_FALSE(broken) << static_cast<int>(call);
    EXPECT_EQ(interruptions.failed, 2) << static_cast<int>(call);
    EXPECT_EQ(Read("NEW.BAT"), "\x1a" + std::string(127, '\0')) << static_cast<int>(call);
    EXPECT_TRUE(interrupted_files.EndRebuilds().empty()) << static_cast<int>(call);
    errortrap::ResetProcessWideState();
  }
}

// An interrupted rename may have been made before it reported the interruption: tried again,
// it finds its old name gone, and it is done.
TEST_F(OnDisk, ARenameInterruptedAfterItWasMadeIsDone) {
  platform::PosixCalls calls = platform::SystemCalls();
  calls.rename = [](const char* from, const char* to) {
    if (std::rename(from, to) == 0) errno = EINTR;  // made, and reported as interrupted
    return -1;
  };
  platform::PosixHostFile made_anyway(calls);
  textfile::Files made_anyway_files(made_anyway, end_state);
  Write("AE.BAT", "ECHO OFF\r\n\x1a");
  EXPECT_EQ(Raised([&] { made_anyway_files.BackUpFile("AE.BAT", "AE.BAK"); }), 0);
  EXPECT_EQ(Read("AE.BAK"), "ECHO OFF\r\n\x1a");
  // Not interrupted, the rename of a name that is gone is no rename.
  EXPECT_EQ(FaultNumber(HostCall::kRename, made_anyway.Rename("AE.BAT", "AE.BAK")), 53);
}

// The whole run on a file system whose reads of the options file are interrupted for ever: a
// terminate signal ends it, through the end sequence, as the signal asked.
TEST_F(Interrupted, ATerminateSignalEndsARunWhoseReadsAreInterruptedForEver) {
  Write("DIVURAZ.OPT", testing_support::ExampleOptions());
  interruptions =
      Interruptions{.which = HostCall::kRead, .interrupted = -1, .signal_at = 3, .signal = [] {
                      raise(SIGTERM);
                    }};
  testing_support::RowsFrontEnd front_end;
  testing_support::ScriptedKeys keys;
  testing_support::FakeClock clock;
  platform::InstallSignalHandlers();
  run::RunEnd end = dialogue::RunProgram({&front_end, &keys, &clock, &host});
  platform::RestoreSignalHandlers();
  EXPECT_EQ(end.outcome, run::Outcome::kEndRequested);
  EXPECT_EQ(end.end_signal, SIGTERM);
  EXPECT_EQ(interruptions.tries, 3);
}

}  // namespace
