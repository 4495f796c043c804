#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "check/places.h"
#include "check/repair_kinds.h"
#include "errortrap/error_code.h"

/// The words of the check, together: what each finding says of an item, and what each kind
/// of mistake says of itself and of its mending.
namespace check {

/// "the number of options", "option 2's name", "option 2's command line 3".
std::string RoleName(Role role, int option, int line);
std::string RoleName(const Item& item);
/// "this name", "this command line": an item spoken of at its own place.
std::string ThisRole(Role role);

/// How to make a file of `encoding` one of code page 437, named `name` in the command.
std::string ConvertOnce(std::string_view encoding, std::string_view name);

/// `text` for a message: in quotes, each byte as its code page 437 glyph in UTF-8.
std::string Quoted(std::string_view text);
/// "1 warning", "3 warnings": `count` and the word that fits it.
std::string Counted(int count, std::string_view one, std::string_view many);
/// The question a run asks of the option named `name`, in the bytes it prints.
std::string Question(std::string_view name);
/// "FILE:LINE:COLUMN" for a place in the file named `name`, "FILE" for the file as a whole.
std::string PlaceName(std::string_view name, const std::optional<Spot>& at);

/// What the findings of a reading say: each item's, then the file's and the run's.
namespace words {

std::string FillerReadAsItem(std::string_view awaited, std::string_view role, bool count);
std::string LineEndInQuotes(std::string_view role, std::uint32_t closing_line);
std::string LoneLineFeed(std::string_view role, std::uint32_t next_line);
std::string CutAt255(std::string_view role, std::string_view rest);
/// What follows an item and begins the next, from `at`; `same_line`: on the item's own line.
std::string RestFrom(Place at, bool same_line);
std::string CountIsEmpty(std::string_view role);
std::string CountTakenAs(std::string_view role, std::string_view text, int value);
std::string CountIs(std::string_view role, int value);
/// What a count of 0 or less does, said after it.
std::string NothingCounted(bool options);
std::string BlankEndsCount(std::string_view role, int value, std::string_view rest);
std::string EmptyName(std::string_view role);
std::string EmptyCommandLine(std::string_view role);
std::string LooksLikeACount(std::string_view role, std::string_view value);
std::string ClosingQuoteEnds(std::string_view role, std::string_view rest);
std::string QuoteOpensNothing(Place quote, Place comma, Role role);
/// A comma that ends an item; `rest`: what follows it on its line, empty for nothing.
std::string CommaEnds(Place comma, std::string_view role, std::string_view rest);
std::string LongCommandLine(std::string_view role, std::size_t length);
std::string QuestionWraps(int option, std::size_t length);
std::string Letters(std::string_view where, std::string_view letters, std::string_view glyphs,
                    std::string_view fix);
std::string NoGlyphsForSome();
std::string CurlyQuotes(std::string_view role, std::string_view quotes, std::string_view glyphs);
std::string NeverRead(bool after_options);
std::string TextBehindByte26();

std::string NoSuchFile();
/// How a run ends without its options file.
std::string FatalStop();
std::string CannotBeRead(std::string_view reason);
std::string FileEndsBefore(std::string_view awaited);
std::string FillsItsLastRecord();
std::string OutsideTheRange(std::string_view role, std::string_view text);
std::string NoRoom(std::string_view no_room_for, std::string_view count_role, int announced,
                   int most);
std::string Consequence(errortrap::ErrorCode code, errortrap::LineNumber step);
std::string RunEndsHere(std::string_view where);
std::string FollowFromThis(std::size_t count, std::string_view first);

}  // namespace words

/// What the diagnostic of a mistake says: the mistake where it stands, what to change, and
/// the line as it reads once changed where the change is an edit of that line.
struct CauseWords {
  std::uint64_t at = 0;  // in the file the edit mends
  std::uint64_t span_end = 0;
  std::string what;
  std::string fix;
  std::optional<std::string> fix_it;
};

/// The place, in the file as checked, of a byte of the file being mended.
using PlaceOf = std::function<Place(std::uint64_t offset)>;

/// The words of the mistake that `cause` mends in `bytes`, read as `reading`; `name`: the file
/// as commands that mend it name it.
CauseWords WordsOf(const repair::Candidate& cause, std::string_view bytes,
                   const repair::Outcome& reading, const PlaceOf& place, std::string_view name);

/// An edit that mends as much as the cause, said as the note that offers it ("or add the
/// missing command line after line 8").
CauseWords OtherWordsOf(const repair::Candidate& other, std::string_view bytes,
                        const repair::Outcome& reading, const PlaceOf& place);

}  // namespace check
