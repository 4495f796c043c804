// A rebuild of AE.BAT killed (SIGKILL, as a power cut would end it) at many moments: the
// program runs on pipes, its keys are sent once its first question shows, and it is killed a
// drawn time later, anywhere from before the answer N is read to after the new file is in
// place. After each kill AE.BAT is the old file, or absent with the old file in AE.BAK, or the
// whole new file, never part of one; and a second run that ends normally leaves no file of its
// own behind. The draws come from a fixed seed, so every run of the suite kills at the same
// spread of moments; the kills are split into shards that a parallel run spreads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/dialogue_texts.h"
#include "support/dos_text.h"
#include "support/program_run.h"
#include "support/project_files.h"

namespace {

using testing_support::DosLines;
using testing_support::ScratchDir;
using testing_support::WrittenFile;

constexpr int kOptions = 12;
constexpr int kLinesPerOption = 25;
constexpr int kKillsPerShard = 16;

// Options of long command lines, so the new file is many records long.
std::string ManyLines() {
  std::vector<std::string> lines = {std::to_string(kOptions)};
  for (int option = 1; option <= kOptions; ++option)
    lines.push_back("option " + std::to_string(option));
  for (int option = 1; option <= kOptions; ++option) {
    lines.push_back(std::to_string(kLinesPerOption));
    for (int at = 1; at <= kLinesPerOption; ++at) {
      lines.push_back("REM " + std::to_string(option) + "." + std::to_string(at) + " " +
                      std::string(90, 'x'));
    }
  }
  return DosLines(lines);
}

// The new AE.BAT of every option answered yes.
std::string AllChosen() {
  std::vector<std::string> lines = {"ECHO OFF"};
  for (int option = 1; option <= kOptions; ++option) {
    for (int at = 1; at <= kLinesPerOption; ++at) {
      lines.push_back("REM " + std::to_string(option) + "." + std::to_string(at) + " " +
                      std::string(90, 'x'));
    }
  }
  lines.emplace_back("CLS");
  return WrittenFile(lines);
}

const std::string kOld = DosLines({"PROMPT $N$G", "PATH C:\\DOS"}) + "\x1a";
const std::string kOlder = "an older backup";

// The program in `dir` on pipes: once its first question shows, the keys go in, and after
// `delay` it is killed (unless it has ended by then); without a delay it runs to its end.
// Returns how long it ran after the keys went in.
std::chrono::nanoseconds RunAndKill(const ScratchDir& dir, const std::string& keys,
                                    std::optional<std::chrono::nanoseconds> delay) {
  testing_support::Pipe in, out;
  pid_t pid = testing_support::StartChild({.program = testing_support::MorvanticPath(),
                                           .directory = dir.path(),
                                           .in = in.read_end(),
                                           .out = out.write_end()});
  in.CloseRead();
  out.CloseWrite();
  // The first question's "? " shows once the review or the set-up message is done: the
  // program waits on its keys there.
  std::string seen;
  char buffer[4096];
  while (seen.find("? ") == std::string::npos) {
    ssize_t n = read(out.read_end(), buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  signal(SIGPIPE, SIG_IGN);
  auto sent = std::chrono::steady_clock::now();
  if (write(in.write_end(), keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    ADD_FAILURE() << "keys";
  }
  in.CloseWrite();
  // The transcript is drained meanwhile, so the program never waits on its output.
  std::thread drain([fd = out.read_end()] {
    char rest[4096];
    while (read(fd, rest, sizeof rest) > 0) {
    }
  });
  if (delay) {
    std::this_thread::sleep_for(*delay);
    kill(pid, SIGKILL);  // a process that has ended is not reaped yet: its number is its own
  }
  testing_support::WaitForExit(pid);
  auto ran = std::chrono::steady_clock::now() - sent;
  drain.join();
  return ran;
}

class KilledRebuild : public ::testing::TestWithParam<int> {};

TEST_P(KilledRebuild, LeavesTheOldFileOrTheWholeNewOne) {
  const std::string options = ManyLines();
  const std::string whole = AllChosen();
  const std::string answers(kOptions, 'y');
  // How long a rebuild takes once its keys are in, at its quickest: the kills are spread over
  // that time.
  std::vector<std::chrono::nanoseconds> took;
  for (int at = 0; at < 3; ++at) {
    ScratchDir dir;
    dir.Write("DIVURAZ.OPT", options);
    dir.Write("AE.BAT", kOld);
    took.push_back(RunAndKill(dir, "n" + answers, std::nullopt));
    ASSERT_EQ(dir.Read("AE.BAT"), whole) << "a rebuild that is not killed writes the whole file";
  }
  std::sort(took.begin(), took.end());
  const auto spread = std::chrono::duration_cast<std::chrono::microseconds>(took[0]);

  std::mt19937 draw(20251225u + static_cast<unsigned>(GetParam()));
  std::uniform_int_distribution<long> moment(0, spread.count());
  int old_kept = 0, set_aside = 0, new_whole = 0, unfinished = 0;
  for (int kill = 0; kill < kKillsPerShard; ++kill) {
    // The roads into a rebuild by turns: declined with or without an older AE.BAK, none.
    const int road = kill % 3;
    ScratchDir dir;
    dir.Write("DIVURAZ.OPT", options);
    if (road != 2) dir.Write("AE.BAT", kOld);
    if (road == 1) dir.Write("AE.BAK", kOlder);
    const std::string keys = (road != 2 ? "n" : "") + answers;
    RunAndKill(dir, keys, std::chrono::microseconds(moment(draw)));

    SCOPED_TRACE("kill " + std::to_string(kill) + " of shard " + std::to_string(GetParam()));
    std::optional<std::string> batch = dir.Read("AE.BAT");
    if (batch == whole) {
      ++new_whole;
    } else if (road != 2 && batch == kOld) {
      ++old_kept;
    } else {
      ASSERT_FALSE(batch.has_value()) << "AE.BAT is part of a file: " << batch->size() << " bytes";
      if (road != 2) {
        ASSERT_EQ(dir.Read("AE.BAK"), kOld) << "the user's AE.BAT is in no file";
        ++set_aside;
      }
    }
    if (dir.Exists("AE.BAT.new")) ++unfinished;
    for (const std::string& name : dir.Names()) {
      EXPECT_TRUE(name == "AE.BAT" || name == "AE.BAK" || name == "DIVURAZ.OPT" ||
                  name == "AE.BAT.new")
          << name;
    }

    // The next run that ends normally leaves nothing of its own behind.
    testing_support::RunResult next =
        testing_support::RunMorvantic(dir, "n" + std::string(kOptions, 'n'));
    ASSERT_EQ(next.exit_status, 0) << next.errors;
    EXPECT_EQ(dir.Read("AE.BAT"), WrittenFile({"ECHO OFF", "CLS"}));
    EXPECT_FALSE(dir.Exists("AE.BAT.new"));
  }
  std::printf(
      "killed rebuilds: %d left the old file, %d set it aside, %d the whole new one; %d an "
      "unfinished file\n",
      old_kept, set_aside, new_whole, unfinished);
}

INSTANTIATE_TEST_SUITE_P(Shards, KilledRebuild, ::testing::Range(0, 25));

}  // namespace
