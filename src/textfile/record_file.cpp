// The record state of one file. An input file holds 128 bytes after each record read, the
// short last record padded with zero bytes, and 0 once its text has ended; the position of
// the next byte is held - left. The record number goes up after every read, whatever came of
// it, and after every write that succeeded, so a failed write is retried at the close.
#include "textfile/record_file.h"

#include <algorithm>
#include <cstddef>

#include "bytes/byte_blocks.h"
#include "errortrap/end_request.h"
#include "errortrap/trap.h"

namespace textfile {
namespace {

constexpr std::size_t kFull = kRecordSize;
constexpr std::uint32_t kRecordsBetweenSafePoints = 512;  // a power of two

}  // namespace

void RecordFile::ReadRecord() {
  std::uint32_t number = next_record_++;
  // Every read, of a line, an item or the test for the end, comes here once a record: a safe
  // point every 64 KiB, so that one long line or a long run of zero bytes does not hold off
  // a request to end.
  if ((number & (kRecordsBetweenSafePoints - 1)) == 0) end_.CheckEndRequest();
  bool has_data = OrRaise(
      HostCall::kRead,
      Uninterrupted(end_, [&] { return host_.ReadRecord(handle_, number, buffer_); }), host_name_);
  held_ = has_data ? kFull : 0;
  left_ = held_;
  if (listener_ != nullptr && has_data) {
    listener_->RecordRead({reinterpret_cast<const char*>(buffer_.data()), buffer_.size()});
  }
  MarkBytesBelow32();
}

void RecordFile::MarkBytesBelow32() {
  using bytes::kBlockBytes;
  for (std::size_t half = 0; half < 2; ++half) {
    std::uint64_t marks = 0;
    for (std::size_t block = 0; block < 64 / kBlockBytes; ++block) {
      std::size_t at = half * 64 + block * kBlockBytes;
      unsigned below = bytes::MaskBelow(bytes::LoadBlock(buffer_.data() + at), 32);
      marks |= std::uint64_t{below} << (block * kBlockBytes);
    }
    below_32_[half] = marks;
  }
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
    ended_at_ = Position() - 1;
    held_ = 0;
    left_ = 0;
    return std::nullopt;
  }
  return byte;
}

void RecordFile::GiveBackByte() {
  if (left_ < held_) ++left_;
}

// The buffer used up: the next record tells.
bool RecordFile::AtEndAtEdge() {
  for (;;) {
    if (held_ == 0) return true;
    if (left_ != 0) return buffer_[held_ - left_] == kEndOfText;
    ReadRecord();
  }
}

bool RecordFile::HoldsDataPastEnd() {
  auto is_filler = [](std::uint8_t byte) { return byte == 0 || byte == kEndOfText; };
  // The end found by `AtEnd` is the byte 26 not yet taken, or a record that held no data.
  for (std::size_t from = held_ - left_; held_ != 0; from = 0) {
    if (!std::all_of(buffer_.begin() + static_cast<std::ptrdiff_t>(from),
                     buffer_.begin() + static_cast<std::ptrdiff_t>(held_), is_filler)) {
      held_ = 0;
      left_ = 0;
      return true;
    }
    ReadRecord();
  }
  left_ = 0;
  return false;
}

void RecordFile::PutByte(std::uint8_t byte) {
  if (held_ == kFull) {
    WriteBuffer();
    held_ = 0;
  }
  buffer_[held_++] = byte;
}

void RecordFile::WriteBuffer() {
  OrRaise(HostCall::kWrite,
          Uninterrupted(end_, [&] { return host_.WriteRecord(handle_, next_record_, buffer_); }),
          host_name_);
  ++next_record_;
}

void RecordFile::Close() {
  if (mode_ == Mode::kOutput) {
    try {
      EndOutput();
    } catch (const errortrap::Failure& failure) {
      // A full disk closes the file at once; a drive fault leaves it to be tried again.
      if (failure.code == errortrap::kDiskFull) Drop();
      throw;
    }
  }
  open_ = false;
  OrRaise(HostCall::kClose, host_.Close(handle_), host_name_);
}

// Each part is done once: a close tried again after a drive fault goes on where it stopped.
void RecordFile::EndOutput() {
  if (!end_put_) {
    PutByte(kEndOfText);
    for (std::size_t at = held_; at < kRecordSize; ++at) buffer_[at] = 0;
    end_put_ = true;
  }
  if (!last_written_) {
    WriteBuffer();
    last_written_ = true;
  }
  OrRaise(HostCall::kSync, Uninterrupted(end_, [&] { return host_.Sync(handle_); }), host_name_);
}

}  // namespace textfile
