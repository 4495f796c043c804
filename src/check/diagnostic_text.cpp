#include "check/diagnostic_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "console/code_page.h"

namespace check {
namespace {

constexpr std::size_t kTabStop = 8;
constexpr std::size_t kLongestShown = 160;  // columns of a source line shown around its place
constexpr std::size_t kShownBefore = 60;    // of them, before the place on a longer line
constexpr std::size_t kMostSought = 4096;   // bytes sought either way for a line's ends

constexpr std::string_view kReset = "\x1b[0m";
constexpr std::string_view kBold = "\x1b[1m";
constexpr std::string_view kMarks = "\x1b[0;1;32m";

constexpr std::string_view kError = "\x1b[0;1;31m";
constexpr std::string_view kWarning = "\x1b[0;1;35m";
constexpr std::string_view kNote = "\x1b[0;1;30m";

bool EndsLine(std::string_view source, std::size_t at) {
  return source[at] == '\n' ||
         (source[at] == '\r' && (at + 1 >= source.size() || source[at + 1] != '\n'));
}

// The line around `offset` as glyphs, and the marks under `offset` up to `span_end`.
void AppendSourceLine(std::string& text, std::string_view source, std::uint64_t offset,
                      std::uint64_t span_end, bool colour) {
  if (offset > source.size()) return;
  auto at = static_cast<std::size_t>(offset);
  std::size_t start = at;
  while (start > 0 && at - start < kMostSought && !EndsLine(source, start - 1)) --start;
  std::size_t stop = at;
  while (stop < source.size() && stop - at < kMostSought && source[stop] != '\r' &&
         source[stop] != '\n') {
    ++stop;
  }
  // Zero bytes at the end of a line are the filler of a short last record: no text.
  while (stop > at && source[stop - 1] == '\0') --stop;
  // Each byte's columns: a tab reaches the next stop, every other byte is one glyph.
  struct Cell {
    std::string shown;
    bool marked;
  };
  std::vector<Cell> cells;
  std::size_t column = 0;
  std::size_t place_cell = 0;
  for (std::size_t byte = start; byte <= stop; ++byte) {
    bool marked = byte >= at && byte < std::max<std::uint64_t>(span_end, offset + 1);
    if (byte == at) place_cell = cells.size();
    if (byte == stop) {
      if (byte == at) cells.push_back({"", true});
      break;
    }
    if (source[byte] == '\t') {
      std::size_t width = kTabStop - column % kTabStop;
      for (std::size_t blank = 0; blank < width; ++blank) cells.push_back({" ", marked});
      column += width;
    } else {
      cells.push_back(
          {std::string(console::GlyphUtf8(static_cast<std::uint8_t>(source[byte]))), marked});
      ++column;
    }
  }
  // The filler after the end of the text shows as blanks; they are left off.
  while (cells.size() > place_cell + 1 && cells.back().shown == " " && !cells.back().marked) {
    cells.pop_back();
  }
  std::size_t first = 0;
  if (cells.size() > kLongestShown && place_cell > kShownBefore) {
    first = std::min(place_cell - kShownBefore, cells.size() - kLongestShown);
  }
  std::size_t last = std::min(cells.size(), first + kLongestShown);
  std::string line = first > 0 ? "..." : "";
  std::string marks(line.size(), ' ');
  bool first_mark = true;
  for (std::size_t cell = first; cell < last; ++cell) {
    line += cells[cell].shown;
    if (!cells[cell].marked) {
      marks += ' ';
    } else {
      marks += first_mark ? '^' : '~';
      first_mark = false;
    }
  }
  if (last < cells.size()) line += "...";
  marks.erase(marks.find_last_not_of(' ') + 1);
  text += line + "\n";
  if (colour) {
    text += std::string(kMarks) + marks + std::string(kReset) + "\n";
  } else {
    text += marks + "\n";
  }
}

// "FILE:LINE:COLUMN: what: message", then the line and the marks when there is a place.
void AppendOne(std::string& text, std::string_view name, const std::optional<Spot>& at,
               std::uint64_t span_end, std::string_view what, std::string_view what_colour,
               bool bold_message, const std::string& message, std::string_view source,
               bool colour) {
  std::string place = PlaceName(name, at) + ": ";
  if (!colour) {
    text += place + std::string(what) + message + "\n";
  } else {
    text += std::string(kBold) + place + std::string(kReset) + std::string(what_colour) +
            std::string(what) + std::string(kReset) +
            (bold_message ? std::string(kBold) + message + std::string(kReset) : message) + "\n";
  }
  if (at) AppendSourceLine(text, source, at->offset, span_end, colour);
}

}  // namespace

std::string DiagnosticText(const std::vector<Diagnostic>& diagnostics, std::string_view name,
                           std::string_view source, bool colour) {
  std::string text;
  for (const Diagnostic& d : diagnostics) {
    bool error = d.severity == Severity::kError;
    AppendOne(text, name, d.at, d.span_end,
              error ? "error: " : "warning: ", error ? kError : kWarning, true, d.message, source,
              colour);
    for (const Note& note : d.notes) {
      AppendOne(text, name, note.at, note.span_end, "note: ", kNote, false, note.message, source,
                colour);
    }
  }
  return text;
}

std::string ClosingLine(int errors, int warnings) {
  std::string line;
  if (errors > 0) line = Counted(errors, "error", "errors");
  if (errors > 0 && warnings > 0) line += " and ";
  if (warnings > 0) line += Counted(warnings, "warning", "warnings");
  return line.empty() ? line : line + "\n";
}

}  // namespace check
