// The check set against the mistakes authors make: files in their usual shape, each with one
// mistake of a known kind at a known line, checked in process. The first diagnostic must be on
// the mistake's line and name its kind; an equally good other fix may come first when the
// mistake is named in its note.
#include <gtest/gtest.h>

#include <cstdio>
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

// What the first diagnostic says of each kind of mistake.
const char* KindWords(Mistake mistake) {
  switch (mistake) {
    case Mistake::kByteOrderMark:
      return "byte-order mark";
    case Mistake::kUtf16:
      return "UTF-16";
    case Mistake::kLineFeedsAlone:
      return "line feed alone";
    case Mistake::kUnquotedComma:
    case Mistake::kCommaEndsLastLine:
      return "the comma at \\d+:\\d+ ends";
    case Mistake::kCurlyQuotes:
      return "curly quote";
    case Mistake::kBeforeQuote:
      return "before the quote";
    case Mistake::kOptionCountHigh:
    case Mistake::kOptionCountLow:
      return "options? (is|are) announced";
    case Mistake::kCommandCountHigh:
    case Mistake::kCommandCountLow:
      return "announces \\d+ command lines?";
    case Mistake::kMissingCount:
      return "command lines is missing";
    case Mistake::kBlankLine:
      return "is blank";
    case Mistake::kCommentLine:
      return "no comments";
    case Mistake::kTooLong:
      return "255";
  }
  return "";
}

const char* KindName(Mistake mistake) {
  switch (mistake) {
    case Mistake::kByteOrderMark:
      return "byte-order mark";
    case Mistake::kUtf16:
      return "UTF-16";
    case Mistake::kLineFeedsAlone:
      return "line feeds alone";
    case Mistake::kUnquotedComma:
      return "unquoted comma";
    case Mistake::kCommaEndsLastLine:
      return "comma ends the last line";
    case Mistake::kCurlyQuotes:
      return "curly quotes";
    case Mistake::kBeforeQuote:
      return "character before a quote";
    case Mistake::kOptionCountHigh:
      return "options count too high";
    case Mistake::kOptionCountLow:
      return "options count too low";
    case Mistake::kCommandCountHigh:
      return "command count too high";
    case Mistake::kCommandCountLow:
      return "command count too low";
    case Mistake::kMissingCount:
      return "missing count";
    case Mistake::kBlankLine:
      return "blank line";
    case Mistake::kCommentLine:
      return "comment line";
    case Mistake::kTooLong:
      return "over 255 characters";
  }
  return "";
}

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

bool Hit(const MistakenFile& file, const std::string& diagnostics) {
  std::vector<Head> heads = FirstDiagnostic(diagnostics);
  if (heads.empty()) return false;
  const std::regex kind(KindWords(file.mistake));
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
  std::string rates;
  for (Mistake mistake : testing_support::kEveryMistake) {
    int hits = 0;
    for (int at = 0; at < kFilesOfEachKind; ++at) {
      MistakenFile file = writer.File(mistake);
      testing_support::FakeHostFile host;
      host.Seed("F", file.bytes);
      check::CheckReport report = check::CheckOptionsFile("F", host);
      if (Hit(file, report.diagnostics)) {
        ++hits;
        continue;
      }
      std::printf("%s (%s) at line %d missed, file %d:\n%s\n--- the check says:\n%s\n",
                  KindName(mistake), file.what.c_str(), file.line, at, Shown(file.bytes).c_str(),
                  report.diagnostics.c_str());
    }
    rates += std::string(KindName(mistake)) + ": " + std::to_string(hits) + "/" +
             std::to_string(kFilesOfEachKind) + "\n";
    EXPECT_GE(hits, kLeastHits) << KindName(mistake);
  }
  std::printf("%s", rates.c_str());
}

}  // namespace
