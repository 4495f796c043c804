#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/places.h"
#include "dialogue/options_file.h"
#include "errortrap/error_code.h"
#include "textfile/item_scanner.h"
#include "textfile/line_reader.h"

namespace check {

/// Where an item stands in the questionnaire, as the questionnaire's own reading tells it of
/// each item before it reads it. What the check reads on past the questionnaire is text that a
/// run never reads.
enum class Role { kOptionCount, kName, kCommandCount, kCommandLine, kUnread };

/// The role of an item that the questionnaire read as `role`.
Role RoleOf(dialogue::OptionsItem::Role role);

/// Every byte but blanks, tabs, line ends, zeros and the byte 26: what an author would see.
bool IsText(char byte);

/// A byte of the file worth pointing to: its offset and its place.
struct Spot {
  std::uint64_t offset = 0;
  Place place;
};

/// One item as the reader took it, with what its bytes showed as they went past.
struct Item {
  Role role = Role::kUnread;
  int option = 0;           // from 1; 0 for the number of options and for unread text
  int line = 0;             // the command line within its option, from 1
  std::uint64_t begin = 0;  // the first byte taken, blanks before the item included
  std::uint64_t end = 0;    // after the last byte taken
  /// The first byte of its text: not a blank, and not a zero where anything else follows.
  Spot start;
  std::uint64_t span_end = 0;  // after the last byte of its text on the line where it starts
  Place end_place;             // the place of the byte after it
  textfile::Completion how = textfile::Completion::kLineEnd;
  textfile::Collected collected;
  bool only_filler = false;  // nothing but blanks and zero bytes, up to the end of the text
  /// The scanner gave back the byte after it, on the same line, and that byte begins the next
  /// item (after a closing quote or the blank that ends a count).
  bool gives_back = false;
  std::optional<Spot> lone_line_feed;  // outside quotes: a line feed not after a CR
  std::optional<Spot> line_end_in_quotes;
  std::uint32_t closing_quote_line = 0;
  std::optional<Spot> first_high_byte;    // the first byte of 128 or more in its text
  std::optional<Spot> quote_after_start;  // unquoted: a double quote that is not its first byte
};

/// One reading of an options file, kept while the reader reads it: every item with its role
/// and places, and what the text showed (its end, its line ends, its first bytes). The check
/// keeps it for its own reading, and a run keeps it for the options file, so that what the
/// check says of a file and what a run says after reading it come from one account of the
/// reading, and a run's file is read only once. The bytes are counted as they come and then
/// forgotten, but for the first of them, which are kept for showing lines and for reading them
/// again: a read through a gigabyte of zero bytes costs no more memory than that.
class Reading final : public dialogue::OptionsObserver {
 public:
  /// `most_kept`: how many of the bytes read are kept, give or take the last piece read.
  explicit Reading(std::size_t most_kept) : most_kept_(most_kept) {}

  void ItemAhead(errortrap::LineNumber step, const dialogue::OptionsItem& item) override;
  void ScanBegins(textfile::Manner manner, std::uint64_t begin,
                  std::string_view in_buffer) override;
  void RecordRead(std::string_view record) override;
  void Scanned(const textfile::ScanReport& report) override;

  /// The items read from now on are text a run never reads.
  void ReadPast() { past_ = true; }
  /// Bytes read apart from the reader, from where the kept bytes end (text behind a byte 26,
  /// which no reader takes).
  void Extend(std::string_view bytes) { kept_ += bytes; }

  const std::vector<Item>& items() const { return items_; }
  /// Where the text ended, once a read met its end: the byte 26, or after the last byte that
  /// is not a zero once the data ran out.
  const std::optional<Spot>& text_end() const { return text_end_; }
  bool ended_by_byte_26() const { return ended_by_byte_26_; }
  bool saw_carriage_return() const { return saw_carriage_return_; }
  const std::optional<Spot>& first_line_feed() const { return first_line_feed_; }
  /// The first bytes of the file, up to 128, as the first read found them.
  std::string_view first_bytes() const { return first_bytes_; }
  /// The bytes read so far, from the start of the file, when they are kept.
  std::string_view kept() const { return kept_; }
  /// False when a read began elsewhere than where the last one ended: places are then lost.
  bool in_step() const { return in_step_; }
  /// Whether the questionnaire read an item of the file at `step`.
  bool ReadAt(errortrap::LineNumber step) const;

 private:
  /// What is known of the item being read while its bytes go past.
  struct Scanning {
    Item item;
    bool string = false;  // a string item, which a quote first can open
    bool found_start = false;
    std::optional<Spot> first_not_blank;
    bool quoted = false;
    bool closed = false;  // its closing quote has gone past
    bool ended = false;   // an integer item: a blank after its start has ended its text
    char before = '\0';   // the byte before the last
    char last = '\0';     // the last byte counted
    std::uint64_t span_end_before = 0;  // the span before its last byte joined it
  };

  void Keep(std::string_view bytes, std::uint64_t at);
  void CountPendingTo(std::uint64_t offset);
  // Counts `bytes`, from offset `from`, into the places and the item being scanned.
  void Count(std::string_view bytes, std::uint64_t from);
  void NoteTextEnd(std::optional<char> next, std::uint64_t end);

  std::size_t most_kept_;
  bool past_ = false;
  bool in_step_ = true;
  std::vector<Item> items_;
  std::optional<dialogue::OptionsItem> ahead_;  // what the next read is to the questionnaire
  std::vector<errortrap::LineNumber> steps_;    // the steps that read, each once

  Scanning scan_;
  std::string pending_;           // the bytes come in that are not counted yet
  std::uint64_t pending_at_ = 0;  // the offset of the first of them

  LineCounter counter_;
  std::uint64_t counted_ = 0;  // the offset of the next byte to count
  Spot after_last_text_;       // after the last byte that is not a zero
  LineCounter counter_after_last_text_;
  std::optional<Spot> text_end_;
  bool ended_by_byte_26_ = false;
  bool saw_carriage_return_ = false;
  std::optional<Spot> first_line_feed_;
  std::string first_bytes_;
  std::string kept_;
};

}  // namespace check
