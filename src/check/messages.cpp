/*
 * Turns what the check found into sentences for the file's author. A cause goes through WordsOf or
 * OtherWordsOf, which set up a short-lived Wording over the text and the reading's items; the kind
 * of the cause then picks the bytes to mark, the statement and the fix. The functions in `words`
 * each build one sentence or clause from parts the caller hands over, and do no checking of their
 * own. Quoted and ThisRole serve both ways, so text and items are named alike. Places stay byte
 * offsets inside Wording until the place function turns them into line and column.
 */
#include "check/messages.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "check/item_shape.h"
#include "console/code_page.h"
#include "console/grid.h"
#include "dialogue/options_file.h"
#include "errortrap/trap.h"
#include "run/standard_error_line.h"
#include "textfile/item_value.h"

namespace check {
namespace {

using repair::Kind;
using repair::LineSpan;
using textfile::Completion;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
// LinesRemoved gathers at most this many line numbers; LineList gives the others as a number.
constexpr std::size_t kMostLinesListed = 10;

bool IsBlank(char byte) { return byte == ' ' || byte == '\t'; }

// The text of a line from its first to its last byte that is not a blank or a tab.
std::pair<std::uint64_t, std::uint64_t> TextOf(std::string_view bytes, const LineSpan& line) {
  // A line of blanks alone gives an empty range at its end, as `first` runs up to line.end and
  // `last` cannot go back past it.
  std::uint64_t first = line.begin;
  while (first < line.end && IsBlank(bytes[first])) ++first;
  std::uint64_t last = line.end;
  while (last > first && IsBlank(bytes[last - 1])) --last;
  return {first, last};
}

// "4, 7 and 10": `lines`, the first of `count` lines; "and 12 more" for those left out.
std::string LineList(const std::vector<std::uint32_t>& lines, std::size_t count) {
  std::string listed;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    // The "and" goes before the last number only when the list is whole. Cut short, it runs on
    // with commas: 4 and 7 out of 5 lines give "4, 7 and 3 more".
    bool last = at + 1 == lines.size() && lines.size() == count;
    listed += (at == 0 ? "" : last ? " and " : ", ") + std::to_string(lines[at]);
  }
  if (lines.size() < count) listed += " and " + std::to_string(count - lines.size()) + " more";
  return listed;
}

// Words one cause against the reading that showed it. It keeps references to the cause, the items
// and the place function, and a view of the text, so it must not outlive what it was made from.
class Wording {
 public:
  Wording(const repair::Candidate& cause, std::string_view bytes, const repair::Outcome& reading,
          const PlaceOf& place)
      : cause_(cause),
        bytes_(repair::TextBytes(bytes, reading)),
        items_(reading.items),
        place_(place),
        item_(cause.item < items_.size() ? &items_[cause.item] : nullptr) {}

  // Gives the mark, the statement and the fix. `name` goes only into fixes that are shell
  // commands, and fix_it is set only for kinds whose edit leaves a line worth showing.
  CauseWords Words(std::string_view name);
  // Words the cause as an alternative: what its fix says becomes the statement, begun with "or".
  CauseWords OtherWords();

 private:
  std::string At(std::uint64_t offset) const {
    Place at = place_(offset);
    return std::to_string(at.line) + ":" + std::to_string(at.column);
  }
  std::uint32_t LineNumber(std::uint64_t offset) const { return place_(offset).line; }
  LineSpan Line() const { return repair::LineAround(bytes_, cause_.at); }
  // Whether the items that an edit adds are names.
  bool Names() const { return item_->role == Role::kName || item_->role == Role::kOptionCount; }
  // The words marked: the text of the cause's line.
  void OnTheLine(CauseWords& words) const {
    auto [first, last] = TextOf(bytes_, Line());
    words.at = first;
    // On a line of blanks the two ends meet, and the mark still has to cover one byte.
    words.span_end = std::max(last, first + 1);
  }
  void OnTheItem(CauseWords& words) const {
    words.at = item_->start.offset;
    // An empty item has no bytes of its own, so its mark is widened to one.
    words.span_end = std::max(item_->span_end, item_->start.offset + 1);
  }
  // The line as the edit leaves it.
  std::string Mended() const {
    // The edit is applied to a copy of the whole text, and the line is then looked up again. Its
    // start has to go through After, because splices before it shift the offsets, and the old
    // offset could fall in another line.
    std::string edited = cause_.edit.Apply(bytes_);
    LineSpan line = repair::LineAround(edited, cause_.edit.After(Line().begin));
    return edited.substr(line.begin, line.end - line.begin);
  }
  // What a comma that ends the cause's item does.
  std::string CommaEnds() const {
    // `end` lies one past the comma, so this holds only for an item that a comma ended. Where the
    // kind of the cause does not settle that, CutByComma is asked first.
    std::uint64_t comma = item_->end - 1;
    std::string_view rest = bytes_.substr(comma + 1, Line().end - comma - 1);
    // Blanks behind the comma count as nothing. "DIR, " only loses its comma, while in "ECHO A, B"
    // the B becomes an item of its own.
    bool nothing_after = rest.find_first_not_of(" \t") == std::string_view::npos;
    return "the comma at " + At(comma) + " ends " + ThisRole(item_->role) +
           (nothing_after ? ", so a run writes the line without it"
                          : ", and what follows is read as the next item");
  }
  // The test for null comes first, so a cause without an item can ask this too.
  bool CutByComma() const { return item_ != nullptr && item_->how == Completion::kSeparator; }
  // "add the missing command line after line 8": the fix of lines missing from a group.
  std::string AddTheMissing() const {
    std::string what = Names() ? "name" : "command line";
    return "add the " +
           (cause_.value == 1 ? "missing " + what
                              : std::to_string(cause_.value) + " missing " + what + "s") +
           " after line " + std::to_string(LineNumber(Line().begin));
  }
  std::string LinesRemoved() const;

  const repair::Candidate& cause_;
  std::string_view bytes_;  // the text, as the lines an author sees
  const std::vector<Item>& items_;
  const PlaceOf& place_;
  // Null when the cause's index lies outside the items. Only the kinds that test it, directly or
  // through CutByComma, can be worded without an item.
  const Item* item_;
};

std::string Wording::LinesRemoved() const {
  std::uint32_t first = LineNumber(cause_.at);
  const std::vector<Splice>& splices = cause_.edit.splices();
  // Several splices are taken as separate blank lines, each with a place of its own. A single
  // splice stands for `value` lines in a row from the cause on.
  if (splices.size() > 1) {
    std::vector<std::uint32_t> lines;
    for (std::size_t at = 0; at < splices.size() && at < kMostLinesListed; ++at) {
      lines.push_back(LineNumber(splices[at].at));
    }
    // LineList gets the full number of splices beside the shortened list, so that it can say how
    // many were left out.
    return "remove the blank lines " + LineList(lines, splices.size());
  }
  if (cause_.value == 1)
    return cause_.kind == Kind::kCommentLine ? "remove this line" : "remove it";
  return "remove lines " + std::to_string(first) + " to " +
         std::to_string(first + static_cast<std::uint32_t>(cause_.value) - 1);
}

CauseWords Wording::Words(std::string_view name) {
  CauseWords words;
  // One byte at the cause is the mark unless a kind below sets its own.
  words.at = cause_.at;
  words.span_end = cause_.at + 1;
  switch (cause_.kind) {
    case Kind::kByteOrderMark:
      // The mark stands at the very start of the text, so its length is also the offset where it
      // ends.
      words.span_end = kUtf8Mark.size();
      words.what =
          "the file begins with a UTF-8 byte-order mark, which the reader takes as text of the "
          "first item (" +
          Quoted(kUtf8Mark) + ")";
      // The doubled backslashes leave the escapes as text for sed to decode, and the 1 before the
      // s keeps the command to the first line, the only place where these bytes are a byte-order
      // mark.
      words.fix =
          "save the file without it (as code page 437 text, or as UTF-8 without a byte-order "
          "mark), or remove it once with: sed -i '1s/^\\xEF\\xBB\\xBF//' " +
          std::string(name);
      words.fix_it = Mended();
      break;
    case Kind::kUtf16: {
      // substr shortens itself to what is there, so a text of fewer than two bytes just compares
      // unequal.
      std::string_view first = bytes_.substr(0, 2);
      bool mark = first == "\xFF\xFE" || first == "\xFE\xFF";
      words.span_end = mark ? 2 : 1;
      words.what =
          "the file is UTF-16 text, two bytes to a character: the reader takes it byte by byte, "
          "drops the zero bytes and reads the rest as code page 437" +
          (mark ? ", its byte-order mark as " + Quoted(first) + " in the first item" : "");
      words.fix = ConvertOnce("UTF-16", name);
      break;
    }
    case Kind::kLineFeedsAlone:
      // Without an item the cause is the whole file's, and one command mends every line. With an
      // item it is a single line feed inside that item, among lines that end as they should.
      if (item_ == nullptr) {
        words.what =
            "the lines end in a line feed alone, which ends no line or item here, so the whole "
            "file reads as one line";
        // This appends a carriage return to each line, so it suits only a file whose lines have
        // none; a line that had one would get a second.
        words.fix = "convert it once with: sed -i 's/$/\\r/' " + std::string(name);
      } else {
        words.what = "a line feed alone ends nothing: " + RoleName(*item_) + " goes on into line " +
                     std::to_string(LineNumber(cause_.at) + 1);
        words.fix = "end the line with a carriage return and a line feed, as the others end";
      }
      break;
    case Kind::kUnquotedComma:
      OnTheLine(words);
      words.what = CommaEnds();
      words.fix = "put the line in quotes";
      words.fix_it = Mended();
      break;
    case Kind::kCurlyQuotes: {
      OnTheLine(words);
      std::string_view line = bytes_.substr(words.at, words.span_end - words.at);
      // Starting at the end of the line lets min find the leftmost quote. The list itself follows
      // the order of the loop, not of the line, and names each sort once however often it occurs.
      std::size_t first = line.size();
      std::vector<std::string> quotes;
      for (std::string_view quote : {"\u201c", "\u201d", "\u201e"}) {
        std::size_t found = line.find(quote);
        if (found == std::string_view::npos) continue;
        first = std::min(first, found);
        quotes.emplace_back(quote);
      }
      words.fix = "type straight double quotes (\") instead";
      words.fix_it = Mended();
      // When a comma cuts the item, that is what the author notices, so the curly quote is given
      // as the reason and the mark stays on the whole line.
      if (CutByComma()) {
        words.what = "the curly quote at " + At(words.at + first) +
                     " is no quote to the reader, so " + CommaEnds();
        break;
      }
      // `listed` has the quotes as the author typed them, `shown` the glyphs that the screen makes
      // of their bytes.
      std::string listed;
      std::string shown;
      for (const std::string& quote : quotes) {
        listed += (listed.empty() ? "" : " ") + quote;
        shown += (shown.empty() ? "" : " ") + console::GlyphsUtf8(quote);
      }
      // Only the start moves, after the other branch has left: the mark now runs from the first
      // curly quote to the end of the line's text.
      words.at += first;
      words.what = (item_ != nullptr ? RoleName(*item_) : std::string("this line")) +
                   " holds curly quotes (" + listed +
                   "), as pasted from a web page or a word processor: to the reader they are "
                   "text, shown as " +
                   shown + ", not quotes";
      break;
    }
    case Kind::kBeforeQuote: {
      OnTheLine(words);
      // The edit erases what stands before the quote, so its first splice gives both those bytes
      // and, where it ends, the place of the quote.
      const Splice& taken = cause_.edit.splices().front();
      std::string_view before = bytes_.substr(taken.at, taken.erase);
      // Tabs are named in words and anything else is quoted. One byte that is no tab is enough to
      // have the whole stretch quoted, and the verb below turns plural only for several tabs.
      bool tabs = before.find_first_not_of('\t') == std::string_view::npos;
      std::string what = tabs ? (before.size() == 1 ? "the tab" : "the tabs") : Quoted(before);
      words.at = taken.at;
      words.what = what + " before the quote at " + At(taken.at + taken.erase) +
                   (tabs && before.size() > 1 ? " keep" : " keeps") +
                   " the quote from opening a quoted item (only blanks may come before it)" +
                   (CutByComma() ? ", so " + CommaEnds() : "");
      words.fix = "remove " + (tabs ? what : "it");
      words.fix_it = Mended();
      break;
    }
    case Kind::kClosingQuote: {
      OnTheLine(words);
      words.what = "the closing quote of " + ThisRole(item_->role) +
                   " ends it, and what follows on its line is read as the next item";
      words.fix = "put the quote at the end of the line";
      words.fix_it = Mended();
      break;
    }
    case Kind::kOptionCount: {
      OnTheItem(words);
      // The announced number is read again from the item's text, while the cause's value is the
      // number that the items bear out. Text with no value as a count is worded as 0.
      int announced = CountValue(item_->collected.text).value_or(0);
      // With 5 announced and 3 found this reads "5 options are announced, but only 3 names come".
      // With 2 announced and 3 found, "only" is left out.
      words.what = Counted(announced, "option is", "options are") + " announced, but " +
                   (cause_.value < announced ? "only " : "") +
                   Counted(cause_.value, "name comes", "names come") +
                   " before the first count of command lines";
      words.fix = "make the number " + std::to_string(cause_.value);
      words.fix_it = Mended();
      break;
    }
    case Kind::kCommandCount: {
      OnTheItem(words);
      int announced = CountValue(item_->collected.text).value_or(0);
      // The group is the last one when no count of a later option was read, and its lines then run
      // to the end of the file. The search may start one past the cause's item because that item
      // exists.
      bool last =
          std::none_of(items_.begin() + static_cast<std::ptrdiff_t>(cause_.item) + 1, items_.end(),
                       [this](const Item& item) {
                         return item.role == Role::kCommandCount && item.option > item_->option;
                       });
      // Zero is asked before "fewer than announced", which it would also meet: 4 announced and 0
      // found must give "but none comes", not "only 0 come".
      words.what =
          "option " + std::to_string(item_->option) + " announces " +
          Counted(announced, "command line", "command lines") + ", but " +
          (cause_.value == 0          ? std::string("none comes")
           : cause_.value < announced ? "only " + Counted(cause_.value, "comes", "come")
                                      : Counted(cause_.value, "comes", "come")) +
          (last ? " before the end of the file" : " before the next count of command lines");
      words.fix = "make the number " + std::to_string(cause_.value);
      words.fix_it = Mended();
      break;
    }
    case Kind::kMissingItems: {
      OnTheLine(words);
      std::string what = Names() ? "name" : "command line";
      words.what = (cause_.value == 1 ? "a " + what + " is"
                                      : std::to_string(cause_.value) + " " + what + "s are") +
                   " missing after line " + std::to_string(LineNumber(Line().begin));
      // No mended line goes with this fix, since what the missing line should hold cannot be told
      // from the file.
      words.fix = AddTheMissing();
      break;
    }
    case Kind::kMissingCount: {
      OnTheLine(words);
      std::string text(bytes_.substr(words.at, words.span_end - words.at));
      // The text has the role of the count whose place it took. A first name is therefore found as
      // the number of options, and a first command line as its option's count, which is why only
      // the second wording needs the option's number.
      bool options = item_->role == Role::kOptionCount;
      words.what = std::string(options ? "the number of options is missing: the first name, "
                                       : "the number of option " + std::to_string(item_->option) +
                                             "'s command lines is missing: its first command "
                                             "line, ") +
                   Quoted(text) + ", stands in its place and is taken as " +
                   std::to_string(CountValue(item_->collected.text).value_or(0));
      words.fix = "add a line holding " + std::to_string(cause_.value) + " before line " +
                  std::to_string(LineNumber(Line().begin));
      break;
    }
    case Kind::kBlankLine:
      // A blank line has no text to mark, so the mark begins at the line's first byte and ends one
      // past the cause.
      words.at = Line().begin;
      words.what = "line " + std::to_string(LineNumber(Line().begin)) +
                   " is blank, and a blank line is an item: here it is read as " + RoleName(*item_);
      words.fix = LinesRemoved() + ", as blank lines never separate groups";
      break;
    case Kind::kCommentLine:
      OnTheLine(words);
      words.what = "the options file has no comments: this line is read as " + RoleName(*item_);
      words.fix = LinesRemoved();
      break;
    case Kind::kTooLong: {
      OnTheItem(words);
      // Measured to the end of the line, not to where the reader cut the item: a line of 300 bytes
      // is reported as 300, though its first item holds 255.
      std::uint64_t length = Line().end - item_->start.offset;
      words.what = RoleName(*item_) + " is " + std::to_string(length) +
                   " characters long, more than the 255 an item holds: the reader cuts it "
                   "there, and the rest of the line, from column " +
                   std::to_string(place_(item_->end).column) + ", is read as the next item";
      words.fix =
          "shorten it to 254 characters or fewer (one of 255 leaves its line end to be read as "
          "one more item)";
      break;
    }
  }
  return words;
}

CauseWords Wording::OtherWords() {
  CauseWords words;
  words.at = cause_.at;
  words.span_end = cause_.at + 1;
  switch (cause_.kind) {
    // This is the sentence the default branch would make as well, but here the fix itself is left
    // unset.
    case Kind::kMissingItems:
      OnTheLine(words);
      words.what = "or " + AddTheMissing();
      break;
    default: {
      // Only the shell commands for a byte-order mark, UTF-16 and line feeds alone hold the name,
      // so for the other kinds an empty one changes nothing.
      CauseWords own = Words("");
      // The mark, the fix and the mended line stay as Words gave them; the next line replaces the
      // statement alone.
      words = own;
      words.what = "or " + own.fix;
      break;
    }
  }
  return words;
}

}  // namespace

std::string RoleName(Role role, int option, int line) {
  const std::string of = "option " + std::to_string(option) + "'s ";
  switch (role) {
    case Role::kOptionCount:
      return "the number of options";
    case Role::kName:
      return of + "name";
    case Role::kCommandCount:
      return "the number of " + of + "command lines";
    case Role::kCommandLine:
      return of + "command line " + std::to_string(line);
    // Listed instead of a default, so that a compiler can warn when a role is added and not
    // handled here.
    case Role::kUnread:
      break;
  }
  return "text after the questionnaire";
}

std::string RoleName(const Item& item) { return RoleName(item.role, item.option, item.line); }

// The short form, without option or line number, for sentences that point at the item by its
// place.
std::string ThisRole(Role role) {
  switch (role) {
    case Role::kName:
      return "this name";
    case Role::kCommandLine:
      return "this command line";
    case Role::kOptionCount:
    case Role::kCommandCount:
      return "this count";
    case Role::kUnread:
      break;
  }
  return "this line";
}

// The converted text goes to a second file, which takes the old name only if iconv succeeds. Sent
// straight back to the same name, the shell would empty the file before iconv had read it.
std::string ConvertOnce(std::string_view encoding, std::string_view name) {
  std::string file(name);
  return "save the file as code page 437 text, or convert it once with: iconv -f " +
         std::string(encoding) + " -t CP437 " + file + " > " + file + ".437 && mv " + file +
         ".437 " + file;
}

// Shows the bytes as the screen would, in code page 437 glyphs, so one UTF-8 letter of several
// bytes appears as several glyphs.
std::string Quoted(std::string_view text) {
  // Appended, not prefixed to a temporary, which gcc's optimiser takes for an overlapping copy.
  std::string quoted(1, '\'');
  quoted += console::GlyphsUtf8(text);
  quoted += '\'';
  return quoted;
}

// The number is part of the result, and only 1 takes `one`: a count of 0 gives "0 names come".
std::string Counted(int count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Built from the dialogue's own constants, so a change to the question there shows here too. An
// empty name is allowed, and EmptyName uses it to show what such a question looks like.
std::string Question(std::string_view name) {
  std::string question(dialogue::kQuestionBeforeName);
  question += name;
  question += dialogue::kQuestionAfterName;
  return question;
}

std::string PlaceName(std::string_view name, const std::optional<Spot>& at) {
  std::string place(name);
  if (at) place += ":" + std::to_string(at->place.line) + ":" + std::to_string(at->place.column);
  return place;
}

namespace words {

// `awaited` is what the file lacks and `role` the item that the zero bytes became. `count` tells
// whether that item is a count, since only then does its being empty stand for a number.
std::string FillerReadAsItem(std::string_view awaited, std::string_view role, bool count) {
  return "the file ends before " + std::string(awaited) +
         ": the zero bytes that fill the rest of its last 128-byte record read as one more, "
         "empty item, so " +
         std::string(role) + " is empty" + (count ? ", which counts 0," : "") +
         " and the run goes on (a file that fills its last record, or ends with a byte 26, ends "
         "here with error 62)";
}

std::string LineEndInQuotes(std::string_view role, std::uint32_t closing_line) {
  return "the quotes of " + std::string(role) + " hold a line end: the item goes on to line " +
         std::to_string(closing_line);
}

std::string LoneLineFeed(std::string_view role, std::uint32_t next_line) {
  return "a line feed alone ends nothing: " + std::string(role) + " goes on into line " +
         std::to_string(next_line);
}

std::string CutAt255(std::string_view role, std::string_view rest) {
  return std::string(role) + " is cut after 255 characters: " + std::string(rest);
}

// A clause that fits as the `rest` of CutAt255, BlankEndsCount, ClosingQuoteEnds and CommaEnds.
// The line is named only when the next item begins on another one.
std::string RestFrom(Place at, bool same_line) {
  if (same_line) {
    return "the rest of the line, from column " + std::to_string(at.column) +
           ", is read as the next item";
  }
  return "what follows, from line " + std::to_string(at.line) + ", column " +
         std::to_string(at.column) + ", is read as the next item";
}

std::string CountIsEmpty(std::string_view role) {
  return std::string(role) + " is empty, which counts 0";
}

std::string CountTakenAs(std::string_view role, std::string_view text, int value) {
  return std::string(role) + " " + Quoted(text) + " is taken as " + std::to_string(value);
}

std::string CountIs(std::string_view role, int value) {
  return std::string(role) + " is " + std::to_string(value);
}

// Begins with a colon because it continues a sentence telling that a count is 0, such as those of
// CountIsEmpty, CountTakenAs and CountIs.
std::string NothingCounted(bool options) {
  return options ? ": no question is asked" : ": a yes adds no command lines";
}

std::string BlankEndsCount(std::string_view role, int value, std::string_view rest) {
  return "a blank ends " + std::string(role) + ", which is " + std::to_string(value) + ": " +
         std::string(rest);
}

std::string EmptyName(std::string_view role) {
  return std::string(role) + " is empty: the question is '" + Question("") + "'";
}

std::string EmptyCommandLine(std::string_view role) {
  return std::string(role) + " is empty: a yes writes an empty line";
}

std::string LooksLikeACount(std::string_view role, std::string_view value) {
  return std::string(role) + " is " + Quoted(value) +
         ", which looks like a number of command lines";
}

std::string ClosingQuoteEnds(std::string_view role, std::string_view rest) {
  return "the closing quote ends " + std::string(role) + ": " + std::string(rest);
}

// The advice is to drop the quote or the comma, not to put the line in quotes: a quoted item would
// end at the quote the line already holds.
std::string QuoteOpensNothing(Place quote, Place comma, Role role) {
  auto at = [](Place p) { return std::to_string(p.line) + ":" + std::to_string(p.column); };
  return "the quote at " + at(quote) + " opens no quoted item, as it does not begin the item, " +
         "so the comma at " + at(comma) + " ends " + ThisRole(role) +
         ", and what follows is read as the next item: no item can hold both a double quote and "
         "a comma: write the line without one of them";
}

std::string CommaEnds(Place comma, std::string_view role, std::string_view rest) {
  // An empty `rest` means that nothing follows the comma; the sentence then speaks of the empty
  // remainder, which is still an item.
  return "the comma at " + std::to_string(comma.line) + ":" + std::to_string(comma.column) +
         " ends " + std::string(role) + ": " +
         (rest.empty() ? "the empty rest of the line is read as the next item" : std::string(rest));
}

// The caller compares the length with 127; given a shorter one, the sentence would be untrue.
std::string LongCommandLine(std::string_view role, std::size_t length) {
  return std::string(role) + " is " + std::to_string(length) +
         " characters long, more than the 127 of a DOS command line: DOS would cut it";
}

// `length` leaves the answer out, so it can be no more than the row's width and the sentence still
// holds.
std::string QuestionWraps(int option, std::size_t length) {
  return "the question of option " + std::to_string(option) + " is " + std::to_string(length) +
         " characters: with its answer behind it (\"Yes\") it is longer than a screen row of " +
         std::to_string(console::kMaxWidth) + ", so the answer wraps";
}

// `where` has to be a plural, to agree with "hold". `fix` is a clause of advice, such as the one
// NoGlyphsForSome gives.
std::string Letters(std::string_view where, std::string_view letters, std::string_view glyphs,
                    std::string_view fix) {
  return std::string(where) + " hold UTF-8 letters (" + std::string(letters) +
         "), which the screen shows as the code page 437 glyphs of their bytes (" +
         std::string(glyphs) + "): " + std::string(fix);
}

std::string NoGlyphsForSome() {
  return "write them as letters of code page 437, which has no glyph for some of them";
}

// Nearly the words that Wording::Words has for curly quotes, with the fix joined on; a change to
// one wording belongs in the other too.
std::string CurlyQuotes(std::string_view role, std::string_view quotes, std::string_view glyphs) {
  return std::string(role) + " holds curly quotes (" + std::string(quotes) +
         "), as pasted from a web page or a word processor: to the reader they are text, shown "
         "as " +
         std::string(glyphs) + ", not quotes; type straight double quotes (\") instead";
}

// False means that the questionnaire ended at the number of options itself, as it does when no
// options are counted.
std::string NeverRead(bool after_options) {
  return std::string("text after ") +
         (after_options ? "the last option's command lines" : "the number of options") +
         " is never read";
}

std::string TextBehindByte26() {
  return "a byte 26 (Ctrl-Z) ends the text here: what follows it is never read";
}

std::string NoSuchFile() { return "the file does not exist"; }

std::string FatalStop() {
  // The message is written out here and only the file name comes from the dialogue, so the rest
  // has to be kept in step with the run's words by hand.
  return "the run ends with its fatal stop, \"Fatal Error. File " +
         std::string(dialogue::kOptionsFileName) + " could not be found.\"";
}

std::string CannotBeRead(std::string_view reason) {
  return reason.empty() ? "the file cannot be read"
                        : "the file cannot be read (" + std::string(reason) + ")";
}

std::string FileEndsBefore(std::string_view awaited) {
  return "the file ends before " + std::string(awaited);
}

// Tells why this file fails where a slightly shorter one goes on: 256 bytes fill two records
// exactly, while 250 leave 6 zero bytes that read as an empty item.
std::string FillsItsLastRecord() {
  return "a file that ends within its last 128-byte record reads the zero bytes that fill it as "
         "one more, empty item; this one fills its last record, so nothing is left to read";
}

std::string OutsideTheRange(std::string_view role, std::string_view text) {
  return std::string(role) + " " + Quoted(text) + " is outside -32768 to 32767";
}

// `announced` is the count as the file has it and `most` the limit it exceeds; the comparison is
// the caller's.
std::string NoRoom(std::string_view no_room_for, std::string_view count_role, int announced,
                   int most) {
  return "there is no room for " + std::string(no_room_for) + ": " + std::string(count_role) +
         ", " + std::to_string(announced) + ", is more than " + std::to_string(most);
}

std::string Consequence(errortrap::ErrorCode code, errortrap::LineNumber step) {
  return "the run ends with error " + std::to_string(code.value) + " (" +
         std::string(errortrap::MessageFor(code)) + ") at step " + std::to_string(step.value);
}

std::string RunEndsHere(std::string_view where) {
  return "the run ends here: " + std::string(where);
}

// Anything but 1 takes the plural, so a count of 0 would read as if something followed; callers
// need at least one.
std::string FollowFromThis(std::size_t count, std::string_view first) {
  return (count == 1 ? "1 more follows from this, here: "
                     : std::to_string(count) + " more follow from this, the first here: ") +
         std::string(first);
}

}  // namespace words

// The cause must belong to this reading, since its item is an index into the reading's items and
// its offsets are places in the text.
CauseWords WordsOf(const repair::Candidate& cause, std::string_view bytes,
                   const repair::Outcome& reading, const PlaceOf& place, std::string_view name) {
  return Wording(cause, bytes, reading, place).Words(name);
}

CauseWords OtherWordsOf(const repair::Candidate& other, std::string_view bytes,
                        const repair::Outcome& reading, const PlaceOf& place) {
  return Wording(other, bytes, reading, place).OtherWords();
}

}  // namespace check
