// The input that runs is named in a buffer of fixed size that a signal handler can write out
// as it is: a handler may call write() and little else. The handlers stand only while the
// inputs run, and then give way to those that stood before.
#include "fuzz/corpus_replay.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define MORVANTIC_REPLAY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVANTIC_REPLAY_SANITIZED 1
#endif
#endif
#ifdef MORVANTIC_REPLAY_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

#include "support/project_files.h"

namespace fuzz {
namespace {

constexpr char kHead[] = "fuzz corpus replay: the input that failed: ";
char running_input[4096] = "";

void WriteToStandardError(const char* text, std::size_t length) {
#ifdef _WIN32
  (void)!_write(2, text, static_cast<unsigned>(length));
#else
  (void)!write(STDERR_FILENO, text, length);
#endif
}

void NameTheRunningInput() {
  WriteToStandardError(kHead, sizeof kHead - 1);
  WriteToStandardError(running_input, std::strlen(running_input));
  WriteToStandardError("\n", 1);
}

extern "C" void NameTheInputAndDie(int signal_number) {
  NameTheRunningInput();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

#ifdef MORVANTIC_REPLAY_SANITIZED
extern "C" void NameTheInputBeforeTheSanitizerEnds() { NameTheRunningInput(); }
#endif

// The signals by which an input's run may end the process.
constexpr int kFatalSignals[] = {
    SIGABRT, SIGSEGV, SIGFPE, SIGILL,
#ifdef SIGBUS
    SIGBUS,
#endif
};

// While it stands, the end of the process names the input that runs.
class NamedInputs {
 public:
  NamedInputs() {
    for (std::size_t at = 0; at < std::size(kFatalSignals); ++at) {
      before_[at] = std::signal(kFatalSignals[at], NameTheInputAndDie);
    }
#ifdef MORVANTIC_REPLAY_SANITIZED
    __sanitizer_set_death_callback(NameTheInputBeforeTheSanitizerEnds);
#endif
  }
  ~NamedInputs() {
#ifdef MORVANTIC_REPLAY_SANITIZED
    __sanitizer_set_death_callback(nullptr);
#endif
    for (std::size_t at = 0; at < std::size(kFatalSignals); ++at) {
      std::signal(kFatalSignals[at], before_[at]);
    }
    running_input[0] = '\0';
  }
  NamedInputs(const NamedInputs&) = delete;
  NamedInputs& operator=(const NamedInputs&) = delete;

  void Run(const std::filesystem::path& file, OneInput one_input) {
    const std::string name = file.string();
    std::size_t length = std::min(name.size(), sizeof running_input - 1);
    std::memcpy(running_input, name.data(), length);
    running_input[length] = '\0';
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    try {
      one_input(bytes.data(), bytes.size());
    } catch (const std::exception& failure) {
      throw std::runtime_error(kHead + name + ": " + failure.what());
    } catch (...) {
      throw std::runtime_error(kHead + name + ": an exception of no standard type");
    }
  }

 private:
  void (*before_[std::size(kFatalSignals)])(int) = {};
};

}  // namespace

int ReplayDirectory(const std::filesystem::path& directory, OneInput one_input) {
  NamedInputs inputs;
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    inputs.Run(entry.path(), one_input);
    ++replayed;
  }
  return replayed;
}

int ReplayCorpus(const char* target, OneInput one_input) {
  return ReplayDirectory(testing_support::SourcePath(std::string("tests/fuzz/corpus/") + target),
                         one_input);
}

}  // namespace fuzz
