// The check set against the mistakes authors make: files in their usual shape, each with one
// mistake of a known kind at a known line, checked in process. The first diagnostic must be on
// the mistake's line and name its kind; an equally good other fix may come first when the
// mistake is named in its note.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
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

// Each kind of mistake, and what the first diagnostic says of it.
const struct {
  Mistake mistake;
  const char* name;
  const char* words;  // a pattern
} kKinds[] = {
    {Mistake::kByteOrderMark, "byte-order mark", "byte-order mark"},
    {Mistake::kUtf16, "UTF-16", "UTF-16"},
    {Mistake::kLineFeedsAlone, "line feeds alone", "line feed alone"},
    {Mistake::kUnquotedComma, "unquoted comma", "the comma at \\d+:\\d+ ends"},
    {Mistake::kCommaEndsLastLine, "comma ends the last line", "the comma at \\d+:\\d+ ends"},
    {Mistake::kCurlyQuotes, "curly quotes", "curly quote"},
    {Mistake::kBeforeQuote, "character before a quote", "before the quote"},
    {Mistake::kOptionCountHigh, "options count too high", "options? (is|are) announced"},
    {Mistake::kOptionCountLow, "options count too low", "options? (is|are) announced"},
    {Mistake::kCommandCountHigh, "command count too high", "announces \\d+ command lines?"},
    {Mistake::kCommandCountLow, "command count too low", "announces \\d+ command lines?"},
    {Mistake::kMissingCount, "missing count", "command lines is missing"},
    {Mistake::kBlankLine, "blank line", "is blank"},
    {Mistake::kCommentLine, "comment line", "no comments"},
    {Mistake::kTooLong, "over 255 characters", "255"},
};

struct Head {
  int line = 0;
  std::string message;
};

// The first diagnostic of `text` and the notes under it.
std::vector<Head> FirstDiagnostic(const std::string& text) {
  static const std::regex kHead(R"(^F(?::(\d+):\d+)?: (error|warning|note): (.*)$)");
  std::vector<Head> heads;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (!std::regex_match(line, match, kHead)) continue;
    bool note = match[2] == "note";
    if (heads.empty() == note) {
      if (!heads.empty()) break;
      continue;
    }
    heads.push_back({match[1].matched ? std::stoi(match[1]) : 1, match[3]});
  }
  return heads;
}

bool Hit(const MistakenFile& file, const char* words, const std::string& diagnostics) {
  std::vector<Head> heads = FirstDiagnostic(diagnostics);
  if (heads.empty()) return false;
  const std::regex kind(words);
  if (heads[0].line == file.line && std::regex_search(heads[0].message, kind)) return true;
  // An equally good fix first, and this one in its note.
  for (std::size_t at = 1; at < heads.size(); ++at) {
    if (heads[at].line == file.line && heads[at].message.starts_with("or ")) return true;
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
      if (Hit(file, kind.words, report.diagnostics)) {
        ++hits;
        continue;
      }
      std::printf("%s (%s) at line %d missed, file %d:\n%s\n--- the check says:\n%s\n", kind.name,
                  file.what.c_str(), file.line, at, Shown(file.bytes).c_str(),
                  report.diagnostics.c_str());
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
