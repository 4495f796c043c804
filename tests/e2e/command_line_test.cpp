// The program's contract with a shell: its arguments, its first screen and its exit status,
// checked on the real executable with keys on a pipe and the transcript on a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;
};

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  return text;
}

// Runs the program in `dir` with no keys at all (standard input at its end at once).
Outcome RunProgram(const fs::path& dir, std::vector<std::string> args) {
  int out[2], err[2];
  EXPECT_EQ(pipe(out), 0);
  EXPECT_EQ(pipe(err), 0);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    std::vector<char*> argv{const_cast<char*>(MORVANTIC_EXE)};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(MORVANTIC_EXE, argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Outcome outcome;
  outcome.out = ReadAll(out[0]);
  outcome.err = ReadAll(err[0]);
  close(out[0]);
  close(err[0]);
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  outcome.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return outcome;
}

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("morvantic-cli-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  bool DirectoryEmpty() const { return fs::is_empty(dir_); }

  fs::path dir_;
};

TEST_F(CommandLine, BannerComesFirstInAnEmptyDirectory) {
  Outcome run = RunProgram(dir_, {});
  const std::string banner =
      "MORVANTIC\n"
      "\n"
      "Version 1.0 of 5/26/85\n"
      "Version 2.0 of 8/16/85, the current version\n"
      "\n";
  EXPECT_EQ(run.out.substr(0, banner.size()), banner);
  EXPECT_TRUE(run.err.empty()) << run.err;
}

TEST_F(CommandLine, HelpAndVersionExitZeroWithoutTouchingFiles) {
  Outcome help = RunProgram(dir_, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("AE.BAT"), std::string::npos);
  EXPECT_NE(help.out.find("DIVURAZ.OPT"), std::string::npos);
  Outcome version = RunProgram(dir_, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "MORVANTIC 2.0\n");
  EXPECT_TRUE(DirectoryEmpty());
}

TEST_F(CommandLine, AnyOtherArgumentIsRefusedWithStatusTwo) {
  for (std::vector<std::string> args :
       {std::vector<std::string>{"-x"}, {"AE.BAT"}, {"--help", "extra"}}) {
    Outcome run = RunProgram(dir_, args);
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(run.err.back(), '\n');
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  }
  EXPECT_TRUE(DirectoryEmpty());
}

}  // namespace
