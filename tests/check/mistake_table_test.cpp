// The check set against the mistakes authors make: files in their usual shape, each with one
// mistake of a known kind at a known line, checked in process. The first diagnostic must be on
// the mistake's line and name its kind, with the line as mended under it where the mending is an
// edit of that line; an equally good other fix may come first when the mistake's own fix is in
// its note.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "check/options_check.h"
#include "support/fake_host_file.h"
#include "support/mistake_writer.h"

namespace {

using testing_support::Mistake;
using testing_support::MistakenFile;

constexpr unsigned kSeed = 20250726;
constexpr int kFilesOfEachKind = 100;
constexpr int kLeastHits = 99;

// Each kind of mistake, what the first diagnostic says of it, and how its fix is said.
const struct {
  Mistake mistake;
  const char* name;
  const char* words;  // a pattern
  const char* fix;    // a pattern
} kKinds[] = {
    {Mistake::kByteOrderMark, "byte-order mark", "byte-order mark", "save the file without it"},
    {Mistake::kUtf16, "UTF-16", "UTF-16", "save the file as code page 437"},
    {Mistake::kLineFeedsAlone, "line feeds alone", "line feed alone", "convert it once"},
    {Mistake::kUnquotedComma, "unquoted comma", "the comma at \\d+:\\d+ ends",
     "put the line in quotes"},
    {Mistake::kCommaEndsLastLine, "comma ends the last line", "the comma at \\d+:\\d+ ends",
     "put the line in quotes"},
    {Mistake::kCurlyQuotes, "curly quotes", "curly quote", "straight double quotes"},
    {Mistake::kBeforeQuote, "character before a quote", "before the quote", "remove"},
    {Mistake::kOptionCountHigh, "options count too high", "options? (is|are) announced",
     "make the number \\d+"},
    {Mistake::kOptionCountLow, "options count too low", "options? (is|are) announced",
     "make the number \\d+"},
    {Mistake::kCommandCountHigh, "command count too high", "announces \\d+ command lines?",
     "make the number \\d+"},
    {Mistake::kCommandCountLow, "command count too low", "announces \\d+ command lines?",
     "make the number \\d+"},
    {Mistake::kMissingCount, "missing count", "command lines is missing", "add a line holding"},
    {Mistake::kBlankLine, "blank line", "is blank", "remove"},
    {Mistake::kCommentLine, "comment line", "no comments", "remove"},
    {Mistake::kTooLong, "over 255 characters", "255", "shorten it"},
};

// A diagnostic or one of its notes: its line, its words and the mended line under its marks.
struct Head {
  int line = 0;
  std::string message;
  std::optional<std::string> fix_it;
};

// The first diagnostic of `text` and the notes under it.
std::vector<Head> FirstDiagnostic(const std::string& text) {
  static const std::regex kHead(R"(^F(?::(\d+):\d+)?: (error|warning|note): (.*)$)");
  static const std::regex kClosing(R"(^\d+ (errors?|warnings?)( and .*)?$)");
  std::vector<Head> heads;
  std::istringstream lines(text);
  int after_head = 0;  // lines since the last head: its source line, its marks, its fix-it
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (!std::regex_match(line, match, kHead)) {
      if (++after_head == 3 && !heads.empty() && !std::regex_match(line, kClosing)) {
        heads.back().fix_it = line;
      }
      continue;
    }
    after_head = 0;
    bool note = match[2] == "note";
    if (heads.empty() == note) {
      if (!heads.empty()) break;
      continue;
    }
    heads.push_back({match[1].matched ? std::stoi(match[1]) : 1, match[3], std::nullopt});
  }
  return heads;
}

// Whether `head` shows the line as mended under its marks, where the mending is an edit of it.
bool ShowsTheMendedLine(const MistakenFile& file, const Head& head) {
  return file.mended.empty() || head.fix_it == file.mended;
}

template <typename Kind>
bool Hit(const MistakenFile& file, const Kind& kind, const std::string& diagnostics) {
  std::vector<Head> heads = FirstDiagnostic(diagnostics);
  if (heads.empty()) return false;
  if (heads[0].line == file.line && std::regex_search(heads[0].message, std::regex(kind.words))) {
    return ShowsTheMendedLine(file, heads[0]);
  }
  // An equally good fix first, and this one in its note.
  const std::regex fix(std::string("^or ") + kind.fix);
  for (std::size_t at = 1; at < heads.size(); ++at) {
    if (heads[at].line == file.line && std::regex_search(heads[at].message, fix)) {
      return ShowsTheMendedLine(file, heads[at]);
    }
  }
  return false;
}

// The file as an escaped C string, so that a miss can be looked at.
std::string Shown(const std::string& bytes) {
  std::string shown;
  for (char byte : bytes) {
    auto code = static_cast<unsigned char>(byte);
    if (byte == '\n') {
      shown += "\\n\n";
    } else if (byte == '\r') {
      shown += "\\r";
    } else if (code < 32 || code >= 127) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
      shown += escaped;
    } else {
      shown += byte;
    }
  }
  return shown;
}

TEST(MistakeTable, TheFirstDiagnosticNamesEachKindOfMistakeOnItsLine) {
  testing_support::MistakeWriter writer(kSeed);
  int all_hits = 0;
  int fewest = kFilesOfEachKind;
  const char* fewest_kind = kKinds[0].name;
  for (const auto& kind : kKinds) {
    int hits = 0;
    for (int at = 0; at < kFilesOfEachKind; ++at) {
      MistakenFile file = writer.File(kind.mistake);
      testing_support::FakeHostFile host;
      host.Seed("F", file.bytes);
      check::CheckReport report = check::CheckOptionsFile("F", host);
      if (Hit(file, kind, report.diagnostics)) {
        ++hits;
        continue;
      }
      std::printf(
          "%s (%s) at line %d missed, file %d:\n%s\n--- the line as mended: %s\n"
          "--- the check says:\n%s\n",
          kind.name, file.what.c_str(), file.line, at, Shown(file.bytes).c_str(),
          file.mended.empty() ? "(no fix-it)" : file.mended.c_str(), report.diagnostics.c_str());
    }
    all_hits += hits;
    if (hits < fewest) {
      fewest = hits;
      fewest_kind = kind.name;
    }
    EXPECT_GE(hits, kLeastHits) << kind.name;
  }
  // One line for the test command's account of what the steps did.
  std::printf(
      "mistake table: %zu kinds of %d files, the mistake named first in %d (fewest %d, %s)\n",
      std::size(kKinds), kFilesOfEachKind, all_hits, fewest, fewest_kind);
}

}  // namespace
