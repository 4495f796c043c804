// The search for causes on a reading of its own: a stub that reads CR LF lines, cut at commas
// outside quotes, into the questionnaire's roles. It is no model of the reader, only enough of
// one to show how the search chooses among the edits it derives.
#include "check/repair_search.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "errortrap/error_code.h"
#include "support/dos_text.h"

namespace {

using check::Item;
using check::Role;
using check::repair::Kind;
using check::repair::Outcome;
using testing_support::DosLines;

// Gives each item read its role in the questionnaire's order.
class Roles {
 public:
  // The role follows from what the items before it left open: the option count, then that many
  // names, then for each option a count and its lines. For 2, a, b, 1, X, 0 that is the option
  // count, two names, a count, its line and a count; an item after these is unread.
  void Give(Item& item) {
    if (count_ < 0) {
      item.role = Role::kOptionCount;
      // The "0" in front keeps std::stoi from throwing on text that is empty or starts with no
      // digit: "" and "PROMPT" give 0, while "12" still gives 12.
      count_ = std::stoi("0" + item.collected.text);
      return;
    }
    if (names_ < count_) {
      item.role = Role::kName;
      item.option = ++names_;
      return;
    }
    // A count is due only when the lines of the group before are used up. A count of 0 leaves
    // lines_left_ at 0, so the next item is the next group's count at once.
    if (lines_left_ == 0 && group_ < count_) {
      item.role = Role::kCommandCount;
      item.option = ++group_;
      lines_left_ = std::max(0, std::stoi("0" + item.collected.text));
      line_ = 0;
      return;
    }
    if (lines_left_ > 0) {
      item.role = Role::kCommandLine;
      item.option = group_;
      item.line = ++line_;
      --lines_left_;
      return;
    }
    item.role = Role::kUnread;
  }
  // Asks only whether the questionnaire got enough items. Items left over do not change the
  // answer; they show as unread instead.
  bool Done() const {
    return count_ >= 0 && names_ == count_ && group_ == count_ && lines_left_ == 0;
  }

 private:
  // -1 stands for a count not read yet, since 0 is a count an item can give.
  int count_ = -1;
  int names_ = 0;
  int group_ = 0;
  int lines_left_ = 0;
  int line_ = 0;
};

Outcome StubRead(std::string_view bytes) {
  Outcome outcome;
  Roles roles;
  std::uint32_t line_number = 0;
  for (std::size_t line = 0; line < bytes.size();) {
    ++line_number;
    std::size_t end = bytes.find("\r\n", line);
    if (end == std::string_view::npos) end = bytes.size();
    std::size_t at = line;
    // The body runs before the test so that a blank line still gives one item, with empty text. A
    // comma that ends a line gives no empty item after it, because `at` then equals `end`.
    do {
      while (at < end && bytes[at] == ' ') ++at;
      Item item;
      item.begin = at;
      item.start = {at, {line_number, static_cast<std::uint32_t>(at - line + 1)}};
      std::size_t stop = 0;
      if (at < end && bytes[at] == '"') {
        stop = bytes.find('"', at + 1);
        // The search for the closing quote runs over the whole file, so a quote found past this
        // line, or none, is cut back to the line's end.
        stop = stop == std::string_view::npos || stop > end ? end : stop;
        item.collected = {std::string(bytes.substr(at + 1, stop - at - 1)), true};
        item.how = textfile::Completion::kClosingQuote;
        stop = std::min(stop + 1, end);
      } else {
        // With no comma left, find gives npos, the largest value, and min falls back to the line's
        // end. A comma beyond this line is cut off in the same way.
        stop = std::min(bytes.find(',', at), end);
        item.collected = {std::string(bytes.substr(at, stop - at)), false};
        item.how = stop < end ? textfile::Completion::kSeparator : textfile::Completion::kLineEnd;
      }
      item.span_end = at + item.collected.text.size() + (item.collected.quoted ? 2 : 0);
      std::size_t lf = item.collected.text.find('\n');
      if (lf != std::string::npos) item.lone_line_feed = check::Spot{at + lf, {}};
      // Only a comma is stepped over. Other text straight after a closing quote stays and becomes
      // the next item.
      at = stop < end && bytes[stop] == ',' ? stop + 1 : stop;
      item.end = at;
      roles.Give(item);
      outcome.items.push_back(std::move(item));
    } while (at < end);
    line = end + 2;
  }
  outcome.text_end = check::Spot{bytes.size(), {line_number + 1, 1}};
  // Too few items is the only failure this reader reports. With 3 options for a and b, the first
  // "1" becomes the third name, X a count of 0, and the third group finds no item.
  if (!roles.Done()) outcome.failure = errortrap::kInputPastEnd;
  return outcome;
}

// Hands over the reader as well as the file's reading, so that an edited file can be read by the
// same rules.
check::repair::Repairs Search(const std::string& file) {
  return check::repair::FindRepairs(file, StubRead(file), StubRead);
}

// The line of the file that holds `offset`, from 1.
int LineOf(const std::string& file, std::uint64_t offset) {
  int line = 1;
  for (std::uint64_t at = 0; at < offset && at < file.size(); ++at) {
    if (file[at] == '\n') ++line;
  }
  return line;
}

TEST(RepairSearch, NamesTheEditThatMendsTheFileWhereItsSymptomsShow) {
  // `line` is a line of the file before the edit. `value` is the new count for a count edit, the
  // number of lines taken out for blank and comment lines, and 0 where the edit has no number. In
  // the first case the comma makes N the second group's count, read as 0, which leaves "1" and "X"
  // unread.
  const struct {
    const char* what;
    std::string file;
    Kind kind;
    int line;
    int value;
    std::string mended;
  } kCases[] = {
      {"a comma in a command line", DosLines({"2", "a", "b", "1", "MODE COM1:1200,N", "1", "X"}),
       Kind::kUnquotedComma, 5, 0,
       DosLines({"2", "a", "b", "1", "\"MODE COM1:1200,N\"", "1", "X"})},
      {"a comma that ends the last line", DosLines({"1", "a", "1", "MODE CON DELAY=1,"}),
       Kind::kUnquotedComma, 4, 0, DosLines({"1", "a", "1", "\"MODE CON DELAY=1,\""})},
      {"a comma in an indented line", DosLines({"1", "a", "1", "  MODE A,B  "}),
       Kind::kUnquotedComma, 4, 0, DosLines({"1", "a", "1", "  \"MODE A,B\""})},
      {"the number of options one too high", DosLines({"3", "a", "b", "1", "X", "1", "Y"}),
       Kind::kOptionCount, 1, 2, DosLines({"2", "a", "b", "1", "X", "1", "Y"})},
      {"the number of options one too low", DosLines({"1", "a", "b", "1", "X", "1", "Y"}),
       Kind::kOptionCount, 1, 2, DosLines({"2", "a", "b", "1", "X", "1", "Y"})},
      {"a count one too low", DosLines({"2", "a", "b", "1", "A", "B", "1", "C"}),
       Kind::kCommandCount, 4, 2, DosLines({"2", "a", "b", "2", "A", "B", "1", "C"})},
      {"a missing count", DosLines({"2", "a", "b", "PROMPT", "1", "B"}), Kind::kMissingCount, 4, 1,
       DosLines({"2", "a", "b", "1", "PROMPT", "1", "B"})},
      {"a blank line between groups", DosLines({"2", "a", "b", "1", "A", "", "1", "B"}),
       Kind::kBlankLine, 6, 1, DosLines({"2", "a", "b", "1", "A", "1", "B"})},
      {"a blank line before each group", DosLines({"2", "a", "b", "", "1", "A", "", "1", "B"}),
       Kind::kBlankLine, 4, 2, DosLines({"2", "a", "b", "1", "A", "1", "B"})},
      {"comment lines first", DosLines({"; my PC", "REM its options", "1", "a", "1", "A"}),
       Kind::kCommentLine, 1, 2, DosLines({"1", "a", "1", "A"})},
      {"a byte-order mark", "\xEF\xBB\xBF" + DosLines({"1", "a", "1", "A"}), Kind::kByteOrderMark,
       1, 0, DosLines({"1", "a", "1", "A"})},
      {"a tab before a quote", DosLines({"1", "a", "1", "\t\"A,B\""}), Kind::kBeforeQuote, 4, 0,
       DosLines({"1", "a", "1", "\"A,B\""})},
      {"curly quotes", DosLines({"1", "a", "1", "\u201cA,B\u201d"}), Kind::kCurlyQuotes, 4, 0,
       DosLines({"1", "a", "1", "\"A,B\""})},
  };
  for (const auto& c : kCases) {
    check::repair::Repairs repairs = Search(c.file);
    // ASSERT rather than EXPECT, because found[0] is read next and an empty list would have no
    // such element.
    ASSERT_EQ(repairs.found.size(), 1U) << c.what;
    const check::repair::Candidate& cause = repairs.found[0].cause;
    EXPECT_EQ(cause.kind, c.kind) << c.what;
    EXPECT_EQ(LineOf(c.file, cause.at), c.line) << c.what;
    EXPECT_EQ(cause.value, c.value) << c.what;
    EXPECT_EQ(repairs.mended, c.mended) << c.what;
    EXPECT_TRUE(check::repair::Judge(repairs.mended_reading).clean()) << c.what;
  }
}

// A count one too high is mended by the count, and as well by the line it misses: the count
// comes first, the line as the alternative.
TEST(RepairSearch, AnEquallyGoodEditOfAnotherKindIsTheAlternative) {
  // As it stands, the first group takes A and "1" as its two lines, and B falls where the second
  // count belongs.
  std::string file = DosLines({"2", "a", "b", "2", "A", "1", "B"});
  check::repair::Repairs repairs = Search(file);
  ASSERT_EQ(repairs.found.size(), 1U);
  EXPECT_EQ(repairs.found[0].cause.kind, Kind::kCommandCount);
  EXPECT_EQ(repairs.found[0].cause.value, 1);
  ASSERT_EQ(repairs.found[0].alternatives.size(), 1U);
  const check::repair::Candidate& other = repairs.found[0].alternatives[0];
  EXPECT_EQ(other.kind, Kind::kMissingItems);
  EXPECT_EQ(LineOf(file, other.at), 5);  // after the line it follows
  // The alternative's edit applies to the file as it was, not to the mended one: it keeps the
  // count of 2 and supplies a second line.
  EXPECT_EQ(other.edit.Apply(file), DosLines({"2", "a", "b", "2", "A", "MISSING", "1", "B"}));
}

TEST(RepairSearch, FindsASecondMistakeInTheMendedFileAndStopsAtAThird) {
  std::string two = DosLines({"2", "a", "b", "1", "MODE COM1:1200,N", "", "1", "X"});
  check::repair::Repairs repairs = Search(two);
  ASSERT_EQ(repairs.found.size(), 2U);
  EXPECT_EQ(repairs.found[0].cause.kind, Kind::kUnquotedComma);
  EXPECT_EQ(repairs.found[1].cause.kind, Kind::kBlankLine);
  // The second repair starts from the text the first edit left, not from the file first given.
  EXPECT_EQ(repairs.found[1].before, repairs.found[0].cause.edit.Apply(two));

  // Four separate mistakes of one kind, each with its own line, so the number found is set by the
  // limit and not by the file.
  std::string four =
      DosLines({"4", "a", "b", "c", "d", "1", "ECHO \u201cA\u201d", "1", "ECHO \u201cB\u201d", "1",
                "ECHO \u201cC\u201d", "1", "ECHO \u201cD\u201d"});
  EXPECT_EQ(Search(four).found.size(), check::repair::kMostRepairs);
}

TEST(RepairSearch, NothingWhereTheFileReadsCleanlyOrNoEditMendsIt) {
  // The first file is sound: a quoted comma in a name and a group of 0 lines. In the second the
  // line starts with E, not a quote, so its comma cuts it; quotes around the whole line would
  // close at the quote before A.
  for (const std::string& file : {DosLines({"2", "a", "\"b, c\"", "1", "PROMPT $P$G", "0"}),
                                  DosLines({"1", "a", "1", "ECHO \"A, B\""})}) {
    EXPECT_TRUE(Search(file).found.empty()) << file;
  }
}

// Where each byte stands before and after an edit of several splices.
TEST(Edit, MapsOffsetsBothWays) {
  // A splice is an offset in the old text, the number of bytes erased there and the text put in.
  // Here "xy" goes in before 1, 3 and 4 are erased, and 6 becomes z.
  check::Edit edit({{1, 0, "xy"}, {3, 2, ""}, {6, 1, "z"}});
  EXPECT_EQ(edit.Apply("0123456789"), "0xy125z789");
  const struct {
    std::uint64_t before;
    std::uint64_t after;
  } kKept[] = {{0, 0}, {1, 3}, {2, 4}, {5, 5}, {7, 7}, {9, 9}};
  // Kept bytes move by the sum of the splices before them: 2 goes to 4 after the two inserted, and
  // 5 stays at 5 once two more are erased.
  for (const auto& c : kKept) {
    EXPECT_EQ(edit.After(c.before), c.after) << c.before;
    EXPECT_EQ(edit.Before(c.after), c.before) << c.after;
  }
  EXPECT_EQ(edit.Before(1), 1U);  // inserted: where its splice is
  EXPECT_EQ(edit.After(3), 5U);   // erased: where its splice's text begins
  EXPECT_EQ(edit.After(6), 6U);
}

}  // namespace
