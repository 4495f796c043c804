#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "textfile/host_file.h"

namespace check {

/// One file held in memory as the only file of a host that only reads: the options file that
/// `--check -` takes from standard input, which cannot be opened by a name. Any other name is
/// missing (53); nothing is ever written through it.
class HeldFile : public textfile::HostFile {
 public:
  HeldFile(std::string name, std::string bytes)
      : name_(std::move(name)), bytes_(std::move(bytes)) {}

  std::string ReasonFor(textfile::Refusal refusal) const override;
  textfile::Entry Look(std::string_view name) override;
  textfile::HostHandle OpenExisting(std::string_view name) override;
  textfile::HostHandle Create(std::string_view name) override;
  void Unlink(std::string_view name) override;
  /// One name is one file: no two names are the same file.
  bool SameFile(std::string_view, std::string_view) override { return false; }
  void Rename(std::string_view from, std::string_view to) override;
  void SyncDirectory(std::string_view) override {}
  bool ReadRecord(textfile::HostHandle handle, std::uint32_t number,
                  textfile::Record& record) override;
  void WriteRecord(textfile::HostHandle handle, std::uint32_t number,
                   const textfile::Record& record) override;
  void Sync(textfile::HostHandle) override {}
  void Close(textfile::HostHandle) override {}
  void Drop(textfile::HostHandle) noexcept override {}

 private:
  std::string name_;
  std::string bytes_;
};

}  // namespace check
