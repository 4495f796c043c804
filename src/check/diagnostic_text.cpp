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
constexpr std::string_view kFixIt = "\x1b[0;32m";

constexpr std::string_view kError = "\x1b[0;1;31m";
constexpr std::string_view kWarning = "\x1b[0;1;35m";
// Bold in the terminal's own colour: a grey would be black, unseen, on a terminal whose bold
// is no brighter.
constexpr std::string_view kNote = "\x1b[0;1m";

bool EndsLine(std::string_view source, std::size_t at) {
  return source[at] == '\n' ||
         (source[at] == '\r' && (at + 1 >= source.size() || source[at + 1] != '\n'));
}

// Each byte of `bytes` as its cells: a tab reaches the next stop, every other byte is one
// glyph. `first_cells`, when given, gets each byte's first cell, and one more for the end.
std::vector<std::string> CellsOf(std::string_view bytes,
                                 std::vector<std::size_t>* first_cells = nullptr) {
  std::vector<std::string> cells;
  for (char byte : bytes) {
    if (first_cells != nullptr) first_cells->push_back(cells.size());
    if (byte == '\t') {
      cells.resize(cells.size() + kTabStop - cells.size() % kTabStop, " ");
    } else {
      cells.emplace_back(console::GlyphUtf8(static_cast<std::uint8_t>(byte)));
    }
  }
  if (first_cells != nullptr) first_cells->push_back(cells.size());
  return cells;
}

// The cells from `first` on, as many as a line shows, with "..." where some are left out.
std::string Shown(const std::vector<std::string>& cells, std::size_t first) {
  first = std::min(first, cells.size());
  std::size_t last = std::min(cells.size(), first + kLongestShown);
  std::string line = first > 0 ? "..." : "";
  for (std::size_t cell = first; cell < last; ++cell) line += cells[cell];
  if (last < cells.size()) line += "...";
  return line;
}

// The line around `offset` as glyphs, and the marks under `offset` up to `span_end`; then the
// line as `fix_it` mends it, in the same columns.
void AppendSourceLine(std::string& text, std::string_view source, std::uint64_t offset,
                      std::uint64_t span_end, const std::optional<std::string>& fix_it,
                      bool colour) {
  if (offset > source.size()) return;
  auto at = static_cast<std::size_t>(offset);
  // A fix-it is the whole mended line, so its line is shown from its own start however long,
  // for the two to share their columns; few diagnostics have one.
  std::size_t most_before = fix_it ? source.size() : kMostSought;
  std::size_t start = at;
  while (start > 0 && at - start < most_before && !EndsLine(source, start - 1)) --start;
  std::size_t stop = at;
  while (stop < source.size() && stop - at < kMostSought && source[stop] != '\r' &&
         source[stop] != '\n') {
    ++stop;
  }
  // Zero bytes at the end of a line are the filler of a short last record: no text.
  while (stop > at && source[stop - 1] == '\0') --stop;
  std::vector<std::size_t> first_cells;
  std::vector<std::string> cells = CellsOf(source.substr(start, stop - start), &first_cells);
  std::size_t place_cell = first_cells[at - start];
  std::size_t marks_end = first_cells[std::min<std::uint64_t>(
      std::max<std::uint64_t>(span_end, offset + 1) - start, stop - start)];
  // The filler after the end of the text shows as blanks; they are left off.
  std::size_t kept = cells.size();
  while (kept > std::max(place_cell + 1, marks_end) && cells[kept - 1] == " ") --kept;
  cells.resize(kept);
  // A place at the end of its line stands on a cell of its own.
  std::size_t width = std::max(cells.size(), place_cell + 1);
  std::size_t first = 0;
  if (width > kLongestShown && place_cell > kShownBefore) {
    first = std::min(place_cell - kShownBefore, width - kLongestShown);
  }
  std::string line = Shown(cells, first);
  std::string marks(first > 0 ? 3 : 0, ' ');
  for (std::size_t cell = first; cell < first + kLongestShown; ++cell) {
    if (cell >= place_cell && cell < std::max(marks_end, place_cell + 1)) {
      marks += cell == place_cell ? '^' : '~';
    } else if (cell < place_cell) {
      marks += ' ';
    }
  }
  std::string mended = fix_it ? Shown(CellsOf(*fix_it), first) : "";
  text += line + "\n";
  if (colour) {
    text += std::string(kMarks) + marks + std::string(kReset) + "\n";
    if (fix_it) text += std::string(kFixIt) + mended + std::string(kReset) + "\n";
  } else {
    text += marks + "\n";
    if (fix_it) text += mended + "\n";
  }
}

// "FILE:LINE:COLUMN: what: message", then the line and the marks when there is a place.
void AppendOne(std::string& text, std::string_view name, const std::optional<Spot>& at,
               std::uint64_t span_end, std::string_view what, std::string_view what_colour,
               bool bold_message, const std::string& message,
               const std::optional<std::string>& fix_it, std::string_view source, bool colour) {
  std::string place = PlaceName(name, at) + ": ";
  if (!colour) {
    text += place + std::string(what) + message + "\n";
  } else {
    text += std::string(kBold) + place + std::string(kReset) + std::string(what_colour) +
            std::string(what) + std::string(kReset) +
            (bold_message ? std::string(kBold) + message + std::string(kReset) : message) + "\n";
  }
  if (at) AppendSourceLine(text, source, at->offset, span_end, fix_it, colour);
}

}  // namespace

std::string DiagnosticText(const std::vector<Diagnostic>& diagnostics, std::string_view name,
                           std::string_view source, bool colour) {
  std::string text;
  for (const Diagnostic& d : diagnostics) {
    bool error = d.severity == Severity::kError;
    AppendOne(text, name, d.at, d.span_end,
              error ? "error: " : "warning: ", error ? kError : kWarning, true, d.message, d.fix_it,
              source, colour);
    for (const Note& note : d.notes) {
      AppendOne(text, name, note.at, note.span_end, "note: ", kNote, false, note.message,
                note.fix_it, source, colour);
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
