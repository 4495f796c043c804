#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc_keyboard.h"

namespace platform {

/// Turns the bytes a terminal sends into PC keys, one at a time: a character code, or 0 and
/// the PC's extended code. Escape sequences come from the terminal description's key
/// capabilities and from the common xterm forms, with their Shift, Ctrl and Alt; an Esc
/// followed within the Esc wait by a key is Alt held with that key. A sequence it cannot place
/// is dropped whole, so it never arrives as a string of separate keys. Typed characters come
/// as UTF-8 (or as Latin-1 bytes) and give their code page 437 code, or nothing when the code
/// page lacks them.
class KeyDecoder {
 public:
  /// `capability` gives the description's string for a key capability ("kf1", "kcuu1", ...),
  /// empty when the terminal has none.
  KeyDecoder(const std::function<std::string(const char*)>& capability, bool utf8);

  void Feed(char byte);
  /// The next whole key, when the bytes held make one.
  std::optional<std::string> Take();
  /// Bytes are held that may be the start of a longer key.
  bool Holding() const { return !held_.empty(); }
  /// The rest of a held key did not come within the Esc wait: the bytes count as they stand
  /// (an Esc alone is 27, an Esc and one more byte Alt with that byte's key).
  void Expire() { expired_ = Holding(); }

 private:
  enum class Match { kNone, kPartial, kWhole };
  struct Sequence {
    std::string bytes;
    PcKey key;
    KeyModifiers modifiers;
  };
  /// A key found in the bytes held: how many it takes, and the PC key ("" for a sequence of
  /// no PC key, which is dropped).
  struct Found {
    Match match = Match::kNone;
    std::size_t length = 0;
    std::string key;
  };

  /// A sequence that begins with the Esc at `at`, the description's first; `alt` when an Esc
  /// before it holds Alt.
  Found MatchSequence(std::size_t at, bool alt) const;
  Found MatchDescription(std::string_view bytes, bool alt) const;
  /// The shapes terminals send beside their description: CSI, SS3 and the Linux console's.
  static Found MatchShape(std::string_view bytes, bool alt);
  Found MatchAltKey() const;
  Match MatchUtf8(std::size_t& length, char32_t& code_point) const;
  std::string Consume(std::size_t length);

  std::vector<Sequence> sequences_;
  bool utf8_;
  std::string held_;
  bool expired_ = false;
};

}  // namespace platform
