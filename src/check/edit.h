#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// An edit of a file's bytes, as an author would make it in an editor, and where each byte
/// stands on either side of it.
namespace check {

/// Bytes `erase` bytes long at `at` replaced by `insert`.
struct Splice {
  std::uint64_t at = 0;
  std::uint64_t erase = 0;
  std::string insert;
};

/// Splices in the order of the file, none overlapping another.
class Edit {
 public:
  Edit() = default;
  explicit Edit(std::vector<Splice> splices);
  /// One splice.
  Edit(std::uint64_t at, std::uint64_t erase, std::string insert);

  std::string Apply(std::string_view bytes) const;
  /// Where the byte at `edited` in the edited file stood before the edit; an inserted byte
  /// stands where its splice does.
  std::uint64_t Before(std::uint64_t edited) const;
  /// Where the byte at `offset` stands after the edit; an erased byte, where its splice's
  /// text begins.
  std::uint64_t After(std::uint64_t offset) const;
  const std::vector<Splice>& splices() const { return splices_; }
  bool empty() const { return splices_.empty(); }
  bool operator==(const Edit& other) const;

 private:
  std::vector<Splice> splices_;
  std::vector<std::uint64_t> edited_at_;  // where each splice's text begins in the edited file
};

}  // namespace check
