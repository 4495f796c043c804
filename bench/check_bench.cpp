// `--check` on the largest options file a run takes, 50 options of 25 command lines each,
// held in memory: clean, and with one mistake of each of a few kinds, whose cause the check
// finds by reading edited copies of the file again.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "check/held_file.h"
#include "check/options_check.h"

namespace {

constexpr std::size_t kOptions = 50;
constexpr std::size_t kLines = 25;

// The file, with `mistake` done to its lines.
template <typename Mistake>
std::string LargestFile(Mistake mistake) {
  std::vector<std::string> lines{std::to_string(kOptions)};
  for (std::size_t option = 1; option <= kOptions; ++option) {
    // Letters, not digits: a name read where a count belongs is then no count.
    lines.push_back("the option called " +
                    std::string(1, static_cast<char>('a' + (option - 1) / 26)) +
                    static_cast<char>('a' + (option - 1) % 26));
  }
  for (std::size_t option = 1; option <= kOptions; ++option) {
    lines.push_back(std::to_string(kLines));
    for (std::size_t line = 1; line <= kLines; ++line) {
      lines.push_back(line % 5 == 0
                          ? "\"MODE COM1:1200,N,8,1\""
                          : "SET OPTION" + std::to_string(option) + "=" + std::to_string(line));
    }
  }
  mistake(lines);
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The line of option `option`'s count, from 0.
std::size_t CountLine(std::size_t option) { return 1 + kOptions + (option - 1) * (kLines + 1); }

void Check(benchmark::State& state, const std::string& bytes) {
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop
    check::HeldFile file("DIVURAZ.OPT", bytes);
    check::CheckReport report = check::CheckOptionsFile("DIVURAZ.OPT", file);
    benchmark::DoNotOptimize(report);
  }
}

void Clean(benchmark::State& state) {
  Check(state, LargestFile([](std::vector<std::string>&) {}));
}
void CountTooLow(benchmark::State& state) {
  Check(state, LargestFile([](std::vector<std::string>& lines) { lines[CountLine(25)] = "24"; }));
}
void MissingCount(benchmark::State& state) {
  Check(state, LargestFile([](std::vector<std::string>& lines) {
          lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(CountLine(25)));
        }));
}
void UnquotedComma(benchmark::State& state) {
  Check(state, LargestFile([](std::vector<std::string>& lines) {
          lines[CountLine(25) + 5] = "MODE COM1:1200,N,8,1";
        }));
}
void OptionsCountTooLow(benchmark::State& state) {
  Check(state, LargestFile([](std::vector<std::string>& lines) { lines[0] = "49"; }));
}
// A blank line before every group, and 100000 line feeds alone after the last: the edit that
// takes every blank line away, as an editor shows them, takes them all.
void ManyBlankLines(benchmark::State& state) {
  Check(state, LargestFile([](std::vector<std::string>& lines) {
          for (std::size_t option = kOptions; option >= 1; --option) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(CountLine(option)), "");
          }
          lines.emplace_back(100000, '\n');
        }));
}

BENCHMARK(Clean)->Unit(benchmark::kMillisecond);
BENCHMARK(CountTooLow)->Unit(benchmark::kMillisecond);
BENCHMARK(MissingCount)->Unit(benchmark::kMillisecond);
BENCHMARK(UnquotedComma)->Unit(benchmark::kMillisecond);
BENCHMARK(OptionsCountTooLow)->Unit(benchmark::kMillisecond);
BENCHMARK(ManyBlankLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
