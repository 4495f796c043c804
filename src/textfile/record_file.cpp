// The record state of one file. An input file holds 128 bytes after each record read, the
// short last record padded with zero bytes, and 0 once its text has ended; the position of
// the next byte is held - left. The record number goes up after every read, whatever came of
// it, and after every write that succeeded, so a failed write is retried at the close.
#include "textfile/record_file.h"

#include <cstddef>

namespace textfile {
namespace {

constexpr std::size_t kFull = kRecordSize;

// Gives up the handle unless the close got as far as the host's own close.
class DropUnlessClosed {
 public:
  DropUnlessClosed(HostFile& host, HostHandle handle) : host_(host), handle_(handle) {}
  ~DropUnlessClosed() {
    if (armed_) host_.Drop(handle_);
  }
  DropUnlessClosed(const DropUnlessClosed&) = delete;
  DropUnlessClosed& operator=(const DropUnlessClosed&) = delete;
  void Disarm() { armed_ = false; }

 private:
  HostFile& host_;
  HostHandle handle_;
  bool armed_ = true;
};

}  // namespace

void RecordFile::ReadRecord() {
  std::uint32_t number = next_record_++;
  bool has_data = host_.ReadRecord(handle_, number, buffer_);
  held_ = has_data ? kFull : 0;
  left_ = held_;
}

// The buffer used up, or the byte 26 next.
std::optional<std::uint8_t> RecordFile::TakeByteAtEdge() {
  if (left_ == 0) {
    if (held_ == 0) return std::nullopt;
    ReadRecord();
    if (held_ == 0) return std::nullopt;
  }
  std::uint8_t byte = buffer_[held_ - left_];
  --left_;
  if (byte == kEndOfText) {
    held_ = 0;
    left_ = 0;
    return std::nullopt;
  }
  return byte;
}

void RecordFile::GiveBackByte() {
  if (left_ < held_) ++left_;
}

bool RecordFile::AtEnd() {
  for (;;) {
    if (held_ == 0) return true;
    if (left_ != 0) return buffer_[held_ - left_] == kEndOfText;
    ReadRecord();
  }
}

void RecordFile::PutByte(std::uint8_t byte) {
  if (held_ == kFull) {
    WriteBuffer();
    held_ = 0;
  }
  buffer_[held_++] = byte;
}

void RecordFile::WriteBuffer() {
  host_.WriteRecord(handle_, next_record_, buffer_);
  ++next_record_;
}

void RecordFile::Close() {
  DropUnlessClosed guard(host_, handle_);
  if (mode_ == Mode::kOutput) {
    PutByte(kEndOfText);
    for (std::size_t at = held_; at < kRecordSize; ++at) buffer_[at] = 0;
    WriteBuffer();
    host_.Sync(handle_);
  }
  guard.Disarm();
  host_.Close(handle_);
}

}  // namespace textfile
