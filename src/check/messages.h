#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "check/places.h"
#include "check/repair_kinds.h"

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
