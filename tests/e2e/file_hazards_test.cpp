// The program where its directory is not as it expects: names that are no regular file, a
// second run in the same directory, a backup that cannot be made, a file removed while a
// question waits, refusals by permission, a full disk. Each ends soundly, and the host's own
// reason goes to standard error beside the report on the screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/dialogue_texts.h"
#include "support/dos_text.h"
#include "support/program_run.h"
#include "support/pty_program.h"

namespace {

namespace fs = std::filesystem;
using testing_support::DosLines;
using testing_support::ErrorReport;
using testing_support::ExampleOptions;
using testing_support::kBanner;
using testing_support::kNoOldVersion;
using testing_support::kReviewQuestion;
using testing_support::kSetUp;
using testing_support::PtyProgram;
using testing_support::RunIn;
using testing_support::RunMorvantic;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::Shown;
using testing_support::SystemReason;
using testing_support::WrittenFile;

const std::string kOldBatch = DosLines({"PROMPT $N$G", "PATH C:\\DOS"}) + "\x1a";
const std::string kAsBefore = "morvantic: AE.BAT is as it was before this run\n";
const std::string kNoneWritten = "morvantic: no AE.BAT was written\n";
const std::string kOldShown = Shown({"PROMPT $N$G", "PATH C:\\DOS"});

// The program on a terminal in `dir`, once it asks whether to keep AE.BAT.
std::unique_ptr<PtyProgram> AtTheReviewQuestion(const ScratchDir& dir) {
  auto program = std::make_unique<PtyProgram>(testing_support::MorvanticOnTerminal(dir));
  EXPECT_TRUE(program->WaitForText("Do you wish to run")) << program->screen().Dump();
  return program;
}

RunOptions Keys(std::string keys) {
  RunOptions options;
  options.keys = std::move(keys);
  options.deadline = std::chrono::seconds(10);
  return options;
}

constexpr uid_t kNobody = 65534;
constexpr const char* kSetpriv = "/usr/bin/setpriv";

// Runs the program as an unprivileged user: as 'nobody' when the tests run as root, which
// ignores permissions, else as the user the tests run as.
RunResult RunUnprivileged(const ScratchDir& dir, RunOptions options) {
  if (geteuid() != 0) return RunMorvantic(dir, options);
  std::vector<std::string> args = {"--reuid=65534", "--regid=65534", "--clear-groups",
                                   testing_support::MorvanticPath()};
  args.insert(args.end(), options.args.begin(), options.args.end());
  options.args = std::move(args);
  return RunIn(dir, kSetpriv, options);
}

// Whether root's tests can run the program as 'nobody' here; `why_not` says why not.
bool CanRunAsNobody(std::string& why_not) {
  if (access(kSetpriv, X_OK) != 0) {
    why_not = "needs setpriv to run as nobody";
    return false;
  }
  ScratchDir probe;
  fs::permissions(probe.path(), fs::perms::all);
  RunOptions options = Keys("");
  options.args = {"--version"};
  if (RunUnprivileged(probe, options).exit_status != 0) {
    why_not = "nobody cannot run the program here";
    return false;
  }
  return true;
}

TEST(SpecialFiles, EndAtOnceWithTheReportOfWhereTheyStand) {
  const struct {
    std::string_view what;
    std::function<void(const fs::path&)> make;
    std::string screen;
    std::string reason;
  } kCases[] = {
      {"a FIFO named AE.BAT",
       [](const fs::path& dir) { ASSERT_EQ(mkfifo((dir / "AE.BAT").c_str(), 0644), 0); },
       kBanner + ErrorReport(68, 2140),
       "morvantic: AE.BAT: cannot open AE.BAT: Is a FIFO, not a regular file (error 68 at step "
       "2140)\n"},
      {"a directory named AE.BAT",
       [](const fs::path& dir) { fs::create_directory(dir / "AE.BAT"); },
       kBanner + ErrorReport(64, 2140),
       "morvantic: AE.BAT: cannot open AE.BAT: Is a directory (error 64 at step 2140)\n"},
      {"AE.BAT a link to a device",
       [](const fs::path& dir) { fs::create_symlink("/dev/zero", dir / "AE.BAT"); },
       kBanner + ErrorReport(68, 2140),
       "morvantic: AE.BAT: cannot open AE.BAT: Is a device, not a regular file (error 68 at step "
       "2140)\n"},
      {"AE.BAT a loop of links",
       [](const fs::path& dir) {
         fs::create_symlink("AE.LNK", dir / "AE.BAT");
         fs::create_symlink("AE.BAT", dir / "AE.LNK");
       },
       kBanner + ErrorReport(64, 2140),
       "morvantic: AE.BAT: cannot open AE.BAT: Too many levels of symbolic links (error 64 at "
       "step 2140)\n"},
      // Every later run would be refused the new file alike, so the end names what is in its
      // way.
      {"a directory named AE.BAT.new",
       [](const fs::path& dir) { fs::create_directory(dir / "AE.BAT.new"); },
       kBanner + kNoOldVersion + kSetUp + ErrorReport(64, 2300),
       "morvantic: AE.BAT.new: cannot look up AE.BAT.new: Is a directory (error 64 at step "
       "2300)\nmorvantic: no AE.BAT was written (AE.BAT.new is in the way and must be "
       "removed)\n"},
      {"a FIFO named DIVURAZ.OPT",
       [](const fs::path& dir) { ASSERT_EQ(mkfifo((dir / "DIVURAZ.OPT").c_str(), 0644), 0); },
       kBanner + kNoOldVersion + kSetUp + ErrorReport(68, 2580),
       "morvantic: DIVURAZ.OPT: cannot open DIVURAZ.OPT: Is a FIFO, not a regular file (error 68 "
       "at step 2580)\nmorvantic: no AE.BAT was written\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    c.make(dir.path());
    RunResult run = RunMorvantic(dir, Keys(""));
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.transcript, c.screen);
    EXPECT_EQ(run.errors, c.reason);
  }
}

// The signal may come while the run reports, or once it has given its handlers back: either
// way it ends, and never with success.
TEST(SpecialFiles, ATerminateSignalEndsSuchARun) {
  for (const char* name : {"AE.BAT", "DIVURAZ.OPT"}) {
    ScratchDir dir;
    ASSERT_EQ(mkfifo((dir.path() / name).c_str(), 0644), 0);
    RunOptions options = Keys("");
    options.signal_at_first_output = SIGTERM;
    RunResult run = RunMorvantic(dir, options);
    EXPECT_FALSE(run.timed_out) << name;
    EXPECT_TRUE(run.exit_status == 1 || run.exit_status == 128 + SIGTERM) << run.exit_status;
  }
}

TEST(DirectoryLock, ASecondRunRefusesAndTouchesNothing) {
  ScratchDir dir;
  dir.Write("AE.BAT", kOldBatch);
  dir.Write("DIVURAZ.OPT", ExampleOptions());
  std::unique_ptr<PtyProgram> first = AtTheReviewQuestion(dir);

  RunResult second = RunMorvantic(dir, Keys("n"));
  EXPECT_EQ(second.exit_status, 4);
  EXPECT_EQ(second.errors, "morvantic: another run is using AE.BAT in this directory\n");
  EXPECT_EQ(second.transcript, "");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"AE.BAT", "DIVURAZ.OPT"}));
  EXPECT_EQ(dir.Read("AE.BAT"), kOldBatch);

  first->Type("y");
  EXPECT_EQ(first->WaitForExit(), 0);
  // The lock went with the first run, and no lock file is left.
  RunResult third = RunMorvantic(dir, Keys("y"));
  EXPECT_EQ(third.exit_status, 0) << third.errors;
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"AE.BAT", "DIVURAZ.OPT"}));
}

// Answers by name are refused for a wrong answers file before the lock is tried, and for what
// the options file says only once it is taken; a print takes no lock.
TEST(DirectoryLock, ComesBetweenTheAnswersFileAndTheOptionsFile) {
  ScratchDir dir;
  dir.Write("DIVURAZ.OPT", ExampleOptions());
  dir.Write("wrong.txt", "a standard prompt\n");
  dir.Write("unknown.txt", "a serial printer = y\n");
  int held = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);  // the lock another run would hold
  const struct {
    std::vector<std::string> args;
    int status;
    std::string errors;
  } kCases[] = {
      {{"--answers", "wrong.txt"},
       2,
       "morvantic: wrong.txt:1: 'a standard prompt' is no answer: write NAME = yes or NAME = "
       "no\n"},
      {{"--answers", "unknown.txt"},
       4,
       "morvantic: another run is using AE.BAT in this directory\n"},
      {{"--print", "--answers", "unknown.txt"},
       2,
       "morvantic: unknown.txt:1: no option of DIVURAZ.OPT is named 'a serial printer'\n"},
  };
  for (const auto& c : kCases) {
    RunOptions options;
    options.args = c.args;
    RunResult run = RunMorvantic(dir, options);
    EXPECT_EQ(run.exit_status, c.status) << c.args[1];
    EXPECT_EQ(run.errors, c.errors) << c.args[1];
  }
  ::close(held);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"DIVURAZ.OPT", "unknown.txt", "wrong.txt"}));
}

// "N" when the declined file cannot become AE.BAK: it stays byte for byte, and 2520 reports.
TEST(NoBackupPossible, TheDeclinedFileIsKept) {
  const std::string kSameFile =
      "morvantic: AE.BAK: cannot rename AE.BAT to AE.BAK: AE.BAT and AE.BAK are the same file "
      "(error 58 at step 2520)\n";
  const struct {
    std::string_view what;
    std::function<void(const ScratchDir&)> make;
    int code;
    std::string reason;
  } kCases[] = {
      {"a protected AE.BAK",
       [](const ScratchDir& dir) {
         dir.Write("AE.BAK", "the user's");
         dir.ProtectAgainstWriting("AE.BAK");
       },
       70,
       "morvantic: AE.BAK: cannot rename AE.BAT to AE.BAK: " +
           SystemReason("Permission denied", "Access denied") + " (error 70 at step 2520)\n"},
      {"a directory named AE.BAK",
       [](const ScratchDir& dir) { fs::create_directory(dir.path() / "AE.BAK"); }, 64,
       "morvantic: AE.BAK: cannot look up AE.BAK: " +
           SystemReason("Is a directory", "Access denied") + " (error 64 at step 2520)\n"},
      // Renamed over itself the file would end under no name of its own.
      {"AE.BAT a link to AE.BAK",
       [](const ScratchDir& dir) {
         fs::rename(dir.path() / "AE.BAT", dir.path() / "AE.BAK");
         fs::create_symlink("AE.BAK", dir.path() / "AE.BAT");
       },
       58, kSameFile},
      {"AE.BAK a link to AE.BAT",
       [](const ScratchDir& dir) { fs::create_symlink("AE.BAT", dir.path() / "AE.BAK"); }, 58,
       kSameFile},
      {"AE.BAK a second name of AE.BAT",
       [](const ScratchDir& dir) {
         fs::create_hard_link(dir.path() / "AE.BAT", dir.path() / "AE.BAK");
       },
       58, kSameFile},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.Write("AE.BAT", kOldBatch);
    dir.Write("DIVURAZ.OPT", ExampleOptions());
    c.make(dir);
    RunResult run = RunMorvantic(dir, Keys("nyyy"));
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.transcript,
              kBanner + kOldShown + kReviewQuestion + "no\n" + ErrorReport(c.code, 2520));
    EXPECT_EQ(dir.Read("AE.BAT"), kOldBatch);
    EXPECT_EQ(run.errors, c.reason + kAsBefore);
    if (c.code == 58) {
      EXPECT_EQ(dir.Read("AE.BAK"), kOldBatch);
      EXPECT_TRUE(fs::is_symlink(dir.path() / "AE.BAT") || fs::is_symlink(dir.path() / "AE.BAK") ||
                  fs::hard_link_count(dir.path() / "AE.BAT") == 2);
    }
  }
}

// On a terminal the host's reason comes after the terminal is given back, below the last row
// of the final screen that was written.
TEST(NoBackupPossible, OnATerminalTheReasonComesBelowTheFinalScreen) {
  ScratchDir dir;
  dir.Write("AE.BAT", kOldBatch);
  dir.Write("AE.BAK", "the user's");
  dir.ProtectAgainstWriting("AE.BAK");
  std::unique_ptr<PtyProgram> running = AtTheReviewQuestion(dir);
  PtyProgram& program = *running;
  program.Type("n");
  EXPECT_EQ(program.WaitForExit(), 1);
  int report = 0, reason = 0;
  for (int row = 1; row <= 25; ++row) {
    if (program.screen().Row(row).find("which occured on line number 2520") != std::string::npos) {
      report = row;
    }
    if (program.screen().Row(row).starts_with(
            "morvantic: AE.BAK: cannot rename AE.BAT to AE.BAK: Permission denied")) {
      reason = row;
    }
  }
  EXPECT_GT(report, 0) << program.screen().Dump();
  EXPECT_GT(reason, report) << program.screen().Dump();
  EXPECT_EQ(dir.Read("AE.BAT"), kOldBatch);
  testing_support::ExpectTerminalGivenBack(program);
}

TEST(YesForAFileThatIsGone, LeadsToTheQuestionnaire) {
  ScratchDir dir;
  dir.Write("AE.BAT", kOldBatch);
  dir.Write("DIVURAZ.OPT", ExampleOptions());
  std::unique_ptr<PtyProgram> running = AtTheReviewQuestion(dir);
  PtyProgram& program = *running;
  fs::remove(dir.path() / "AE.BAT");
  program.Type("y");
  ASSERT_TRUE(program.WaitForText("No old version of the AUTOEXEC file"))
      << program.screen().Dump();
  program.Type("nnn");
  EXPECT_EQ(program.WaitForExit(), 0);
  EXPECT_EQ(dir.Read("AE.BAT"), WrittenFile({"ECHO OFF", "CLS"}));
}

// The new AE.BAT.new removed while the last question waits: its rename at 2840 finds it gone,
// which is the general report of that step (no missing options file), the system's reason on
// standard error, and the declined file back.
TEST(ANewFileThatIsGone, IsReportedAtItsRenameAndTheOldFileComesBack) {
  ScratchDir dir;
  dir.Write("AE.BAT", kOldBatch);
  dir.Write("DIVURAZ.OPT", ExampleOptions());
  PtyProgram::Options options = testing_support::MorvanticOnTerminal(dir);
  options.executable = "/bin/sh";
  options.args = {"-c", "exec \"$0\" 2>errors.txt", testing_support::MorvanticPath()};
  PtyProgram program(options);
  ASSERT_TRUE(program.WaitForText("Do you wish to run")) << program.screen().Dump();
  program.Type("nnn");
  ASSERT_TRUE(
      program.WaitForText(testing_support::RowOfQuestion(testing_support::kExampleQuestions[2])))
      << program.screen().Dump();
  fs::remove(dir.path() / "AE.BAT.new");
  program.Type("n");
  EXPECT_EQ(program.WaitForExit(), 1);
  EXPECT_TRUE(program.screen().Shows("The error number was  53  which occured on line number 2840"))
      << program.screen().Dump();
  EXPECT_FALSE(program.screen().Shows("Fatal Error")) << program.screen().Dump();
  EXPECT_EQ(dir.Read("errors.txt"),
            "morvantic: AE.BAT.new: cannot rename AE.BAT.new to AE.BAT: No such file or "
            "directory (error 53 at step 2840)\n" +
                kAsBefore);
  EXPECT_EQ(dir.Read("AE.BAT"), kOldBatch);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"AE.BAT", "DIVURAZ.OPT", "errors.txt"}));
}

TEST(YesForAFileThatIsGone, AFileEditedMeanwhileIsKept) {
  ScratchDir dir;
  dir.Write("AE.BAT", kOldBatch);
  std::unique_ptr<PtyProgram> running = AtTheReviewQuestion(dir);
  PtyProgram& program = *running;
  dir.Write("AE.BAT", "edited\r\n");
  program.Type("y");
  EXPECT_EQ(program.WaitForExit(), 0);
  EXPECT_EQ(dir.Read("AE.BAT"), "edited\r\n");
}

TEST(DirectoryLock, ADirectoryThatCannotBeLockedIsRefusedAndTouchesNothing) {
  // Root may read any directory, so its runs take the identity of 'nobody' here; anyone else
  // is refused the reading of a directory of mode 0333 as it is.
  std::string why_not;
  if (geteuid() == 0 && !CanRunAsNobody(why_not)) GTEST_SKIP() << why_not;
  for (fs::perms mode : {fs::perms(0333), fs::perms(0311)}) {
    ScratchDir dir;
    dir.Write("AE.BAT", kOldBatch);
    dir.Write("DIVURAZ.OPT", ExampleOptions());
    if (geteuid() == 0) {
      for (const char* name : {"", "AE.BAT", "DIVURAZ.OPT"}) {
        ASSERT_EQ(::chown((dir.path() / name).c_str(), kNobody, kNobody), 0) << name;
      }
    }
    fs::permissions(dir.path(), mode);
    // Two runs at once, each of which would otherwise rename the other's AE.BAT away.
    RunResult first, second;
    std::thread beside([&] { first = RunUnprivileged(dir, Keys("nnnn")); });
    second = RunUnprivileged(dir, Keys("nnnn"));
    beside.join();
    fs::permissions(dir.path(), fs::perms::owner_all);
    for (const RunResult* run : {&first, &second}) {
      EXPECT_EQ(run->exit_status, 4);
      EXPECT_EQ(run->transcript, "");
      EXPECT_EQ(run->errors, "morvantic: cannot lock this directory: Permission denied\n");
    }
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"AE.BAT", "DIVURAZ.OPT"}));
    EXPECT_EQ(dir.Read("AE.BAT"), kOldBatch);
  }
}

// Run as an unprivileged user, for whom permissions hold: a refusal that would change the
// disk is write protection, one that only reads a device error. Root ignores permissions, so
// the run takes the identity of 'nobody' where the machine allows it.
TEST(Permissions, RefusalsRaiseWriteProtectOrDeviceErrors) {
  std::string why_not;
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make files nobody may not write";
  if (!CanRunAsNobody(why_not)) GTEST_SKIP() << why_not;
  const fs::perms kReadOnlyDir =
      fs::perms::all & ~(fs::perms::group_write | fs::perms::others_write);
  const struct {
    std::string_view what;
    fs::perms dir_perms;
    std::function<void(const ScratchDir&)> make;
    std::string keys;
    std::string screen;
    std::string reason;
  } kCases[] = {
      {"a directory that may not be written", kReadOnlyDir, [](const ScratchDir&) {}, "",
       kBanner + kNoOldVersion + kSetUp + ErrorReport(70, 2300),
       "morvantic: AE.BAT.new: cannot create AE.BAT.new: Permission denied (error 70 at step "
       "2300)\n" +
           kNoneWritten},
      {"an AE.BAT that may not be read", fs::perms::all,
       [](const ScratchDir& dir) {
         dir.Write("AE.BAT", kOldBatch);
         fs::permissions(dir.path() / "AE.BAT", fs::perms::owner_write);
       },
       "", kBanner + ErrorReport(57, 2140),
       "morvantic: AE.BAT: cannot open AE.BAT: Permission denied (error 57 at step 2140)\n"},
      {"a declined AE.BAT of the user's that may not be renamed", kReadOnlyDir,
       [](const ScratchDir& dir) {
         dir.Write("AE.BAT", kOldBatch);
         ASSERT_EQ(::chown((dir.path() / "AE.BAT").c_str(), kNobody, kNobody), 0);
       },
       "n", kBanner + kOldShown + kReviewQuestion + "no\n" + ErrorReport(70, 2520),
       "morvantic: AE.BAK: cannot rename AE.BAT to AE.BAK: Permission denied (error 70 at step "
       "2520)\n" +
           kAsBefore},
      // Files of root's with their owner write bit set, which the user may not write all the
      // same, are protected as a read-only file is: kept as they are.
      {"root's AE.BAK in the user's own directory", fs::perms::all,
       [](const ScratchDir& dir) {
         dir.Write("AE.BAT", kOldBatch);
         ASSERT_EQ(::chown((dir.path() / "AE.BAT").c_str(), kNobody, kNobody), 0);
         dir.Write("AE.BAK", "root's");
       },
       "n", kBanner + kOldShown + kReviewQuestion + "no\n" + ErrorReport(70, 2520),
       "morvantic: AE.BAK: cannot rename AE.BAT to AE.BAK: Permission denied (error 70 at step "
       "2520)\n" +
           kAsBefore},
      {"root's AE.BAT, declined", fs::perms::all,
       [](const ScratchDir& dir) { dir.Write("AE.BAT", kOldBatch); }, "n",
       kBanner + kOldShown + kReviewQuestion + "no\n" + ErrorReport(67, 2300),
       "morvantic: AE.BAT: cannot create AE.BAT: Permission denied (error 67 at step 2300)\n" +
           kAsBefore},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.Write("DIVURAZ.OPT", ExampleOptions());
    c.make(dir);
    fs::permissions(dir.path(), c.dir_perms);
    RunResult run = RunUnprivileged(dir, Keys(c.keys));
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.transcript, c.screen);
    EXPECT_EQ(run.errors, c.reason);
    if (dir.Exists("AE.BAT")) {
      fs::permissions(dir.path() / "AE.BAT", fs::perms::owner_read, fs::perm_options::add);
      EXPECT_NE(dir.Read("AE.BAT"), std::nullopt);
    }
    if (c.keys == "n") {
      EXPECT_EQ(dir.Read("AE.BAT"), kOldBatch);
    }
    EXPECT_FALSE(dir.Exists("AE.BAT.new"));
  }
}

// A disk that fills up: a file system of one page, taken whole by the options file, mounted in
// a mount namespace of the run's own where the machine allows it.
TEST(FullDisk, TheReportAndTheHostsReasonOnStandardError) {
  ScratchDir dir;
  dir.Write("DIVURAZ.OPT", ExampleOptions());
  fs::create_directory(dir.path() / "full");
  RunOptions options = Keys("yny");
  const char* const kScript =
      "mount -t tmpfs -o size=4k tmpfs full 2>/dev/null || exit 99; "
      "cp DIVURAZ.OPT full/ && cd full && exec \"$0\"";
  options.args = {"--mount", "sh", "-c", kScript, testing_support::MorvanticPath()};
  RunResult run = RunIn(dir, "/usr/bin/unshare", options);
  if (run.exit_status == 99 || run.transcript.empty()) {
    GTEST_SKIP() << "no file system can be mounted here: " << run.errors;
  }
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(run.transcript.find(ErrorReport(61, 2840)), std::string::npos) << run.transcript;
  EXPECT_EQ(run.errors,
            "morvantic: AE.BAT.new: cannot write AE.BAT.new: No space left on device (error 61 at "
            "step 2840)\nmorvantic: no AE.BAT was written\n");
}

}  // namespace

// A file-size limit (`ulimit -f`) that the new AE.BAT meets is a full disk, never a signal that
// kills the run: the report, the host's reason, and the declined AE.BAT put back by the end.
TEST(FileSizeLimit, IsAFullDiskAtTheStep) {
  ScratchDir dir;
  dir.Write("DIVURAZ.OPT", ExampleOptions());
  dir.Write("AE.BAT", kOldBatch);
  RunOptions options = Keys("nyny");
  options.args = {"--fsize=100", testing_support::MorvanticPath()};
  RunResult run = RunIn(dir, "/usr/bin/prlimit", options);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(run.transcript.find(ErrorReport(61, 2840)), std::string::npos) << run.transcript;
  EXPECT_EQ(run.errors,
            "morvantic: AE.BAT.new: cannot write AE.BAT.new: File too large (error 61 at step "
            "2840)\nmorvantic: AE.BAT is as it was before this run\n");
  EXPECT_EQ(dir.Read("AE.BAT"), kOldBatch);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"AE.BAT", "DIVURAZ.OPT"}));
}

// An output that cannot be written (`>/dev/full`) ends the run through the end sequence, with
// status 1 and the reason on standard error (the system's own words); --help, --version and
// --check alike, and these into a standard output that is closed (a run's transcript then goes
// nowhere, as into /dev/null).
TEST(FullOutput, EndsTheRunOrTheCommandWithTheReason) {
  const struct {
    const char* output_to;
    std::vector<std::string> args;
    std::string output;  // what the first line says could not be written
    std::string after;   // the lines after it
  } kCases[] = {
      {">/dev/full", {}, "the transcript", "morvantic: no AE.BAT was written\n"},
      {">/dev/full", {"--help"}, "standard output", ""},
      {">/dev/full", {"--version"}, "standard output", ""},
      {">/dev/full", {"--check"}, "standard output", ""},
      {">&-", {"--help"}, "standard output", ""},
      {">&-", {"--version"}, "standard output", ""},
      {">&-", {"--check"}, "standard output", ""},
  };
  for (const auto& c : kCases) {
    const std::string what =
        std::string(c.output_to) + " " + (c.args.empty() ? "a run" : c.args[0]);
    ScratchDir dir;
    dir.Write("DIVURAZ.OPT", ExampleOptions());
    RunOptions options = Keys("yny");
    options.args = {"-c", std::string(R"(exec "$0" "$@" )") + c.output_to,
                    testing_support::MorvanticPath()};
    options.args.insert(options.args.end(), c.args.begin(), c.args.end());
    RunResult run = RunIn(dir, "/bin/sh", options);
    EXPECT_EQ(run.exit_status, 1) << what;
    const std::string head = "morvantic: cannot write " + c.output + ": ";
    std::size_t first_line = run.errors.find('\n') + 1;
    EXPECT_TRUE(run.errors.starts_with(head) && first_line > head.size() + 1)
        << what << ": " << run.errors;
    EXPECT_EQ(run.errors.substr(first_line), c.after) << what;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"DIVURAZ.OPT"}) << what;
  }
}
