#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "textfile/host_file.h"

namespace check {

/// The host's file services passed through, keeping the bytes of every record read, so that
/// what the reader took can afterwards be placed by line and column and looked past. Meant for
/// one file opened for input; nothing is ever written through it. The first 64 MiB are kept,
/// far more than any options file holds: a file of endless zero bytes, which the reader
/// drops, costs no more.
class RecordingHost : public textfile::HostFile {
 public:
  explicit RecordingHost(textfile::HostFile& host) : host_(host) {}

  std::string ReasonFor(textfile::Refusal refusal) const override {
    return host_.ReasonFor(refusal);
  }
  textfile::Entry Look(std::string_view name) override { return host_.Look(name); }
  textfile::HostHandle OpenExisting(std::string_view name) override;
  textfile::HostHandle Create(std::string_view name) override;
  void Unlink(std::string_view name) override;
  bool SameFile(std::string_view name, std::string_view other) override;
  void Rename(std::string_view from, std::string_view to) override;
  void SyncDirectory(std::string_view name) override;
  bool ReadRecord(textfile::HostHandle handle, std::uint32_t number,
                  textfile::Record& record) override;
  void WriteRecord(textfile::HostHandle handle, std::uint32_t number,
                   const textfile::Record& record) override;
  void Sync(textfile::HostHandle handle) override { host_.Sync(handle); }
  void Close(textfile::HostHandle handle) override { host_.Close(handle); }
  void Drop(textfile::HostHandle handle) noexcept override { host_.Drop(handle); }

  /// Reads the record after the last one kept, while the file is still open; false when the
  /// file holds no more, or no more is kept.
  bool ReadOn();

  /// The bytes of the records read so far, from the start of the file; a short last record
  /// padded with zero bytes, as the reader saw it.
  std::string_view Bytes() const { return bytes_; }
  /// Where the text ends as far as it has been read: the first byte 26, or after the last
  /// byte that is not a zero once the data has run out, or else after the records kept.
  std::uint64_t TextEnd() const;

 private:
  // Refuses a call that would change the directory, as a protected file is refused.
  [[noreturn]] void Refuse(textfile::HostCall call, std::string_view name,
                           std::string_view to = {}) const;

  textfile::HostFile& host_;
  textfile::HostHandle handle_;
  std::string bytes_;
  bool ran_out_ = false;
  static constexpr std::size_t kMostKept = std::size_t{64} << 20;
};

}  // namespace check
