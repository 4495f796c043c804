#pragma once

#include <memory>
#include <string>

namespace platform {

struct TerminalSize {
  int rows = 0;
  int cols = 0;
};

/// A terminal type's entry in the terminfo database: its capabilities by name.
class TerminalDescription {
 public:
  /// The description of terminal type `type` (TERM when null); null when the database has none.
  static std::unique_ptr<TerminalDescription> Load(const char* type);
  ~TerminalDescription();
  TerminalDescription(const TerminalDescription&) = delete;
  TerminalDescription& operator=(const TerminalDescription&) = delete;

  /// A string capability, "" when the terminal lacks it.
  std::string String(const char* name) const;
  /// A numeric capability, -1 when the terminal lacks it.
  int Number(const char* name) const;
  bool Flag(const char* name) const;
  /// Whether the cursor can be put at any cell: the one thing a full screen cannot do without.
  bool AddressesCursor() const { return !String("cup").empty(); }
  /// The size of the terminal on `fd`; the description's own when the terminal does not say.
  TerminalSize SizeOf(int fd) const;

 private:
  explicit TerminalDescription(void* terminal) : terminal_(terminal) {}
  void* terminal_;  // the terminfo library's TERMINAL
};

/// Whether the user's locale has the display show UTF-8.
bool LocaleShowsUtf8();

/// Appends a capability string to `out`, with the padding it asks for.
void PutCapability(std::string& out, const std::string& capability);
/// A parameterized capability with its parameters filled in; "" when it has none.
std::string ExpandCapability(const std::string& capability, int first, int second = 0);

}  // namespace platform
