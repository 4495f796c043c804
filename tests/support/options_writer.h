#pragma once

#include <random>
#include <string>
#include <vector>

namespace testing_support {

/// Options files as an author might write them, mistakes included: pieces joined by one of
/// the line-end styles.
class OptionsWriter {
 public:
  /// The files the check is set against runs with: this many, from this seed.
  static constexpr unsigned kSeed = 20250611;
  static constexpr int kFiles = 250;

  explicit OptionsWriter(unsigned seed) : random_(seed) {}

  /// The first `count` files drawn from `seed`.
  static std::vector<std::string> Files(unsigned seed, int count) {
    OptionsWriter writer(seed);
    std::vector<std::string> files;
    for (int at = 0; at < count; ++at) files.push_back(writer.File());
    return files;
  }

  std::string File() {
    const char* ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
    end_ = ends[Pick(5)];
    mixed_ = Pick(6) == 0;
    std::string file;
    int options = Count(file);
    int names = options + Spread();
    for (int at = 0; at < names; ++at) file += Text();
    for (int at = 0; at < options + Spread(); ++at) {
      int lines = Count(file) + Spread();
      for (int line = 0; line < lines; ++line) file += Text();
    }
    const std::string tails[] = {"", "", "\x1a", std::string("\x1a") + "after\r\n",
                                 "left over\r\n"};
    file += tails[Pick(5)];
    if (Pick(5) == 0 && !file.empty()) {
      file.resize(static_cast<std::size_t>(Pick(static_cast<int>(file.size()))));
    }
    return file;
  }

 private:
  int Pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }
  int Spread() { return Pick(8) == 0 ? Pick(3) - 1 : 0; }

  std::string End() { return mixed_ && Pick(4) == 0 ? "\n" : end_; }

  // Writes a count, mostly a small one; returns how many items the author meant to follow.
  int Count(std::string& file) {
    const struct {
      const char* text;
      int meant;
    } kOdd[] = {{"", 1},    {"0", 0},   {"-1", 1},    {"2.5", 2}, {"1 x", 1}, {"2x", 2},
                {"51", 51}, {"26", 26}, {"40000", 1}, {"a b", 1}, {",", 1},   {"&H2", 2}};
    if (Pick(6) == 0) {
      const auto& odd = kOdd[Pick(12)];
      file += odd.text + End();
      return odd.meant;
    }
    int meant = Pick(4);
    file += std::to_string(meant) + End();
    return meant;
  }

  std::string Text() {
    const std::string texts[] = {"PROMPT $P$G", "a mouse", "",      "  lead",  "\"A, B\"",
                                 "one,two",     "\"open",  "x\" y", "\t\"tab", "ECHO \x1b[1m"};
    return texts[Pick(10)] + End();
  }

  std::mt19937 random_;
  std::string end_;
  bool mixed_ = false;
};

}  // namespace testing_support
