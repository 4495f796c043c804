/*
 * Gives a test a directory of its own under the system's temporary one, and can move the process
 * into a directory for a while. ScratchDir claims its name by creating it, resolves file names
 * against it and removes the tree at the end. Declare a CurrentDirectory after the ScratchDir it
 * enters, so that the process has moved back before the removal.
 */
#include "support/scratch_dir.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace testing_support {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  // A name nobody else holds: create_directory fails on one that exists, so a clash only
  // costs another draw.
  std::random_device seed;
  std::mt19937_64 draw(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() / ("morvantic-" + std::to_string(draw()));
    std::error_code error;
    // A lasting error, such as a temporary directory that cannot be written, also uses up the 100
    // attempts and ends in the throw below.
    if (fs::create_directory(candidate, error)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a scratch directory");
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // A test may have taken the directory's own write permission away.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void ScratchDir::Write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream failed too, so this check also reports it.
  if (!out) throw std::runtime_error("cannot write " + std::string(name));
}

std::optional<std::string> ScratchDir::Read(std::string_view name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ScratchDir::Exists(std::string_view name) const { return fs::exists(path_ / name); }

void ScratchDir::ProtectAgainstWriting(std::string_view name) const {
  fs::permissions(path_ / name, fs::perms::owner_write, fs::perm_options::remove);
}

std::vector<std::string> ScratchDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // The iterator's order is unspecified; sorting lets tests compare the whole list.
  std::sort(names.begin(), names.end());
  return names;
}

// The old directory is stored before the move; if the move throws, there is nothing to undo.
CurrentDirectory::CurrentDirectory(const fs::path& dir) : before_(fs::current_path()) {
  fs::current_path(dir);
}

CurrentDirectory::~CurrentDirectory() {
  std::error_code ignored;
  fs::current_path(before_, ignored);
}

}  // namespace testing_support
