#pragma once

#include <memory>
#include <string>

#include "platform/display_sequences.h"

namespace platform {

/// A terminal type's entry in the terminfo database: its capabilities by name, and the
/// sequences that draw on it. Each description answers for itself, whatever other
/// descriptions were loaded or destroyed meanwhile.
class TerminalDescription : public DisplaySequences {
 public:
  /// The description of terminal type `type` (TERM when null); null when the database has none.
  static std::unique_ptr<TerminalDescription> Load(const char* type);
  ~TerminalDescription() override;
  TerminalDescription(const TerminalDescription&) = delete;
  TerminalDescription& operator=(const TerminalDescription&) = delete;

  /// A string capability, "" when the terminal lacks it.
  std::string String(const char* name) const;
  /// A numeric capability, -1 when the terminal lacks it.
  int Number(const char* name) const;
  bool Flag(const char* name) const;
  /// Whether the cursor can be put at any cell: the one thing a full screen cannot do without.
  bool AddressesCursor() const { return !cup_.empty(); }
  /// The size of the terminal on `fd`; the description's own when the terminal does not say.
  TerminalSize SizeOf(int fd) const;

  const FixedSequences& Fixed() const override { return fixed_; }
  std::string MoveTo(int row, int col) const override;
  std::string ScrollRegion(int top, int bottom) const override;
  std::string ScrollUp(int count) const override;
  std::string InsertCharacters(int count) const override;
  std::string Foreground(int colour) const override;
  std::string Background(int colour) const override;

 private:
  explicit TerminalDescription(void* terminal);
  /// Makes this description the library's current terminal, which every answer reads.
  void Select() const;
  /// A capability as sent, with the padding it asks for; parameters filled in first.
  std::string Padded(const std::string& capability) const;
  std::string Expanded(const std::string& capability, int first, int second = 0) const;

  void* terminal_;  // the terminfo library's TERMINAL
  FixedSequences fixed_;
  std::string cup_, csr_, ind_, indn_, ich_, setaf_, setab_;
};

/// Whether the user's locale has the display show UTF-8.
bool LocaleShowsUtf8();

}  // namespace platform
