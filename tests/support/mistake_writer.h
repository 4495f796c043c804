#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

/// The ordinary mistakes of an author of an options file, one of them in each file that
/// `MistakeWriter` writes.
enum class Mistake {
  kByteOrderMark,      // saved as UTF-8 with a byte-order mark
  kUtf16,              // saved as UTF-16
  kLineFeedsAlone,     // saved with LF-only line ends
  kUnquotedComma,      // a command line or a name that holds commas, without its quotes
  kCommaEndsLastLine,  // the file's last line ends in a comma, unquoted
  kCurlyQuotes,        // the quotes of a quoted line typed as curly quotes
  kBeforeQuote,        // a tab or another character before the opening quote
  kOptionCountHigh,    // the number of options too high
  kOptionCountLow,     // the number of options too low
  kCommandCountHigh,   // an option's number of command lines too high
  kCommandCountLow,    // an option's number of command lines too low
  kMissingCount,       // an option's number of command lines left out
  kBlankLine,          // a blank line between groups
  kCommentLine,        // a comment line where a count or a name is read
  kTooLong,            // a name or command line over 255 characters
};

/// One file with one mistake: where it is, and the line as it should read.
struct MistakenFile {
  Mistake mistake;
  std::string bytes;
  int line = 1;  // the line of the mistake in `bytes`, from 1
  /// The text of that line once mended, where the mending is an edit of that line; empty
  /// where it is not (a line to insert or remove, the whole file to convert) or where only its
  /// author knows what it becomes (a line to shorten).
  std::string mended;
  std::string what;  // the mistake in words, for a message
};

/// Options files in the shape their authors write them (lines ended in CR LF, 2 to 7 options
/// of 1 to 3 command lines each, the command lines that hold commas quoted, at times a byte 26
/// at the end), each with one mistake of the kind asked for, drawn from a seed.
class MistakeWriter {
 public:
  explicit MistakeWriter(unsigned seed) : random_(seed) {}

  MistakenFile File(Mistake mistake) {
    Draw();
    MistakenFile file{mistake, "", 1, "", ""};
    switch (mistake) {
      case Mistake::kByteOrderMark:
        file.mended = lines_[0];
        file.what = "a byte-order mark";
        return Done(file, "\xEF\xBB\xBF" + Joined());
      case Mistake::kUtf16:
        file.what = "UTF-16";
        return Done(file, Utf16(Joined()));
      case Mistake::kLineFeedsAlone: {
        file.what = "line feeds alone";
        std::string text = Joined();
        std::erase(text, '\r');
        return Done(file, text);
      }
      case Mistake::kUnquotedComma: {
        std::size_t at = QuotedLine();
        file.mended = lines_[at];
        lines_[at] = Unquoted(lines_[at]);
        file.what = "no quotes around " + lines_[at];
        return Done(file, at);
      }
      case Mistake::kCommaEndsLastLine: {
        std::size_t at = lines_.size() - 1;
        if (lines_[at].starts_with('"')) lines_[at] = Pick(kPlainLines);
        lines_[at] += ",";
        // Its leading blanks stay before the quotes, which would keep them.
        std::size_t indent = lines_[at].find_first_not_of(' ');
        file.mended = lines_[at];
        file.mended.insert(indent, "\"");
        file.mended += '"';
        file.what = "a comma at the end of the last line";
        return Done(file, at);
      }
      case Mistake::kCurlyQuotes: {
        std::size_t at = QuotedLine();
        file.mended = lines_[at];
        lines_[at] = OneOf({"\u201c", "\u201e"}) + Unquoted(lines_[at]) + "\u201d";
        file.what = "curly quotes";
        return Done(file, at);
      }
      case Mistake::kBeforeQuote: {
        std::size_t at = QuotedLine();
        file.mended = lines_[at];
        lines_[at] = OneOf({"\t", "\t", "\t\t", "\xC2\xA0", "'"}) + lines_[at];
        file.what = "a character before the quote";
        return Done(file, at);
      }
      case Mistake::kOptionCountHigh:
      case Mistake::kOptionCountLow: {
        int options = static_cast<int>(names_.size());
        int by = Below(4) == 0 ? 2 : 1;
        if (mistake == Mistake::kOptionCountLow) by = -std::min(by, options - 1);
        lines_[0] = std::to_string(options + by);
        file.mended = std::to_string(options);
        file.what = "the number of options " + lines_[0];
        return Done(file, 0);
      }
      case Mistake::kCommandCountHigh:
      case Mistake::kCommandCountLow: {
        std::size_t group = AnyOf(counts_.size());
        std::size_t at = counts_[group];
        int lines = std::stoi(lines_[at]);
        lines_[at] = std::to_string(mistake == Mistake::kCommandCountHigh ? lines + 1 : lines - 1);
        file.mended = std::to_string(lines);
        file.what = "option " + std::to_string(group + 1) + "'s count " + lines_[at];
        return Done(file, at);
      }
      case Mistake::kMissingCount: {
        std::size_t group = AnyOf(counts_.size());
        std::size_t at = counts_[group];
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
        file.what = "option " + std::to_string(group + 1) + "'s count left out";
        return Done(file, at);
      }
      case Mistake::kBlankLine: {
        std::size_t at = counts_[AnyOf(counts_.size())];
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), "");
        file.what = "a blank line";
        return Done(file, at);
      }
      case Mistake::kCommentLine: {
        // Where a count or a name is read: the first line, before a name, before a group.
        std::vector<std::size_t> places{0};
        places.insert(places.end(), names_.begin(), names_.end());
        places.insert(places.end(), counts_.begin(), counts_.end());
        std::size_t at = places[AnyOf(places.size())];
        int comments = Below(3) == 0 ? 2 : 1;
        for (int comment = 0; comment < comments; ++comment) {
          lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Pick(kComments));
        }
        file.what = "a comment line";
        return Done(file, at);
      }
      case Mistake::kTooLong: {
        bool name = Below(2) == 0;
        std::size_t at = name ? names_[AnyOf(names_.size())] : PlainLine();
        std::string text = name ? "the " : "PATH C:\\DOS";
        std::string_view more = name ? " and more" : ";C:\\TOOLS";
        std::size_t length = 256 + static_cast<std::size_t>(Below(60));
        while (text.size() < length) text += more;
        lines_[at] = text;
        file.what = "a line of " + std::to_string(text.size()) + " characters";
        return Done(file, at);
      }
    }
    return file;
  }

 private:
  static constexpr const char* kNames[] = {
      "a standard prompt", "a search path",     "the serial printer", "the mouse driver",
      "the disk cache",    "the network",       "the CD-ROM drive",   "a German keyboard",
      "a RAM disk",        "the sound card",    "the DOS shell",      "faster keys",
      "the clock",         "the modem on COM2", "the memory manager", "the screen saver",
  };
  static constexpr const char* kPlainLines[] = {
      "PROMPT $P$G",
      "PATH C:\\DOS;C:\\UTIL",
      "SET TEMP=C:\\TEMP",
      "C:\\MOUSE\\MOUSE.COM",
      "SMARTDRV 2048 512",
      "LH C:\\DOS\\SHARE.EXE",
      "DOSKEY /INSERT",
      "C:\\NET\\NET START",
      "MSCDEX /D:MSCD001 /L:E",
      "MODE LPT1:=COM1",
      "SET BLASTER=A220 I5 D1",
      "REM the network starts here",
      ":: the clock",
      "ECHO The printer is ready",
      "VERIFY ON",
      "MODE CON RATE=32 DELAY=1",
  };
  static constexpr const char* kCommaLines[] = {
      "MODE COM1:1200,N,8,1",
      "MODE COM2:9600,N,8,1,P",
      "KEYB GR,,C:\\DOS\\KEYBOARD.SYS",
      "KEYB UK,850,C:\\DOS\\KEYBOARD.SYS",
      "MODE COM1:96,E,7,1",
  };
  static constexpr const char* kCommaNames[] = {
      "the mouse, with its menu",
      "the printer, on COM1",
      "a prompt, with the time",
  };
  static constexpr const char* kComments[] = {
      "; options for my PC", "REM options for my PC", "# the mouse",
      "// the network",      ":: the printer",        ";",
  };

  int Below(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }
  // An index into something of `size` elements.
  std::size_t AnyOf(std::size_t size) {
    return std::uniform_int_distribution<std::size_t>(0, size - 1)(random_);
  }
  template <std::size_t N>
  std::string Pick(const char* const (&from)[N]) {
    return from[AnyOf(N)];
  }
  std::string OneOf(std::initializer_list<const char*> from) {
    return *(from.begin() + AnyOf(from.size()));
  }

  // A file without a mistake: its lines, and where the names, counts and quoted lines stand.
  void Draw() {
    lines_.clear();
    names_.clear();
    counts_.clear();
    quoted_.clear();
    plain_.clear();
    int options = 2 + Below(6);
    lines_.push_back(std::to_string(options));
    std::vector<std::string> names(std::begin(kNames), std::end(kNames));
    std::shuffle(names.begin(), names.end(), random_);
    for (int option = 0; option < options; ++option) {
      names_.push_back(lines_.size());
      if (Below(10) == 0) {
        quoted_.push_back(lines_.size());
        lines_.push_back('"' + Pick(kCommaNames) + '"');
      } else {
        lines_.push_back(names[static_cast<std::size_t>(option)]);
      }
    }
    for (int option = 0; option < options; ++option) {
      int lines = 1 + Below(3);
      counts_.push_back(lines_.size());
      lines_.push_back(std::to_string(lines));
      for (int line = 0; line < lines; ++line) {
        if (Below(4) == 0) {
          quoted_.push_back(lines_.size());
          lines_.push_back('"' + Pick(kCommaLines) + '"');
        } else {
          plain_.push_back(lines_.size());
          lines_.push_back((Below(8) == 0 ? "  " : "") + Pick(kPlainLines));
        }
      }
    }
    end_of_text_ = Below(3) == 0;
    // The last line without its line end, or a blank line after it.
    ending_ = Below(6);
  }

  // A quoted line; one is made where the file holds none.
  std::size_t QuotedLine() {
    if (quoted_.empty()) {
      std::size_t at = PlainLine();
      lines_[at] = '"' + Pick(kCommaLines) + '"';
      quoted_.push_back(at);
    }
    return quoted_[AnyOf(quoted_.size())];
  }
  std::size_t PlainLine() {
    if (plain_.empty()) return counts_[0] + 1;
    return plain_[AnyOf(plain_.size())];
  }
  static std::string Unquoted(const std::string& line) { return line.substr(1, line.size() - 2); }

  std::string Joined() const {
    std::string text;
    for (const std::string& line : lines_) text += line + "\r\n";
    if (ending_ == 0) text.resize(text.size() - 2);
    if (ending_ == 1) text += "\r\n";
    return end_of_text_ ? text + "\x1a" : text;
  }

  // As a Windows editor saves Unicode text: little-endian, mostly with a byte-order mark.
  std::string Utf16(const std::string& text) {
    std::string wide = Below(4) == 0 ? "" : "\xFF\xFE";
    for (char byte : text) {
      wide += byte;
      wide += '\0';
    }
    return wide;
  }

  MistakenFile Done(MistakenFile& file, std::string bytes) {
    file.bytes = std::move(bytes);
    return file;
  }
  MistakenFile Done(MistakenFile& file, std::size_t line) {
    file.line = static_cast<int>(line) + 1;
    return Done(file, Joined());
  }

  std::mt19937 random_;
  std::vector<std::string> lines_;
  std::vector<std::size_t> names_;   // the lines of the names
  std::vector<std::size_t> counts_;  // the lines of the counts of command lines
  std::vector<std::size_t> quoted_;  // the quoted lines
  std::vector<std::size_t> plain_;   // the command lines without quotes
  bool end_of_text_ = false;
  int ending_ = 0;
};

}  // namespace testing_support
