#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "textfile/host_file.h"

namespace check {

/// The host's file services passed through for reading only: what would change the directory
/// is refused. Meant for one file opened for input, which it can read on past where the
/// reader stopped (behind a byte 26, which ends the text for the reader).
class ReadOnlyHost : public textfile::HostFile {
 public:
  explicit ReadOnlyHost(textfile::HostFile& host) : host_(host) {}

  std::string ProtectedWords() const override { return host_.ProtectedWords(); }
  textfile::HostResult<textfile::Entry> Look(std::string_view name) override {
    return host_.Look(name);
  }
  textfile::HostResult<textfile::HostHandle> OpenExisting(std::string_view name) override;
  textfile::HostResult<textfile::HostHandle> Create(std::string_view name) override;
  textfile::HostResult<> Unlink(std::string_view name) override;
  textfile::HostResult<bool> SameFile(std::string_view name, std::string_view other) override {
    return host_.SameFile(name, other);
  }
  textfile::HostResult<> Rename(std::string_view from, std::string_view to) override;
  textfile::HostResult<> SyncDirectory(std::string_view) override { return {}; }
  textfile::HostResult<bool> ReadRecord(textfile::HostHandle handle, std::uint32_t number,
                                        textfile::Record& record) override;
  textfile::HostResult<> WriteRecord(textfile::HostHandle handle, std::uint32_t number,
                                     const textfile::Record& record) override;
  textfile::HostResult<> Sync(textfile::HostHandle handle) override { return host_.Sync(handle); }
  textfile::HostResult<> Close(textfile::HostHandle handle) override { return host_.Close(handle); }
  void Drop(textfile::HostHandle handle) noexcept override { host_.Drop(handle); }

  /// The record after the last one read, while the file is still open; none once the file
  /// holds no more, or cannot be read on.
  std::optional<textfile::Record> ReadOn();

 private:
  // The refusal of a call that would change the directory, as a protected file is refused.
  textfile::HostFault Refusal() const;

  textfile::HostFile& host_;
  textfile::HostHandle handle_;
  std::uint32_t next_record_ = 0;
  bool ran_out_ = false;
};

}  // namespace check
