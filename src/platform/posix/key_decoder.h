#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// Turns the bytes a terminal sends into PC keys, one at a time: a character code, or 0 and a
/// scan code for an extended key. Escape sequences come from the terminal description's key
/// capabilities and from the common xterm forms; a sequence it cannot place is dropped whole,
/// so it never arrives as a string of separate keys. Typed characters come as UTF-8 (or as
/// Latin-1 bytes) and give their code page 437 code, or nothing when the code page lacks them.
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
  /// The rest of a held key did not come: the bytes count as they stand (an Esc alone is 27).
  void Expire() { expired_ = Holding(); }

 private:
  enum class Match { kNone, kPartial, kWhole };
  struct Sequence {
    std::string bytes;
    std::string key;
  };

  Match MatchDescription(std::size_t& length, std::string& key) const;
  Match MatchEscape(std::size_t& length, std::string& key) const;
  Match MatchUtf8(std::size_t& length, char32_t& code_point) const;
  std::string Consume(std::size_t length);

  std::vector<Sequence> sequences_;
  bool utf8_;
  std::string held_;
  bool expired_ = false;
};

}  // namespace platform
