#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

/// A fresh, empty directory of its own, removed with everything in it when the test ends, so
/// that tests that touch the disk run side by side.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  /// Writes a file byte for byte.
  void Write(std::string_view name, std::string_view bytes) const;
  /// A file's bytes, or none when it does not exist.
  std::optional<std::string> Read(std::string_view name) const;
  bool Exists(std::string_view name) const;
  /// Clears the owner's write permission: the file is protected against writing.
  void ProtectAgainstWriting(std::string_view name) const;
  /// The names of the directory's entries, sorted.
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path path_;
};

/// The current directory of the process, moved to `dir` for the life of this object.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::filesystem::path& dir);
  ~CurrentDirectory();
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

 private:
  std::filesystem::path before_;
};

}  // namespace testing_support
