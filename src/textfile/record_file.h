#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "textfile/host_file.h"
#include "textfile/slots.h"

namespace textfile {

class ScanObserver;

/// Told of each record an input file reads while it listens, as the record comes in.
class RecordListener {
 public:
  virtual void RecordRead(std::string_view record) = 0;

 protected:
  ~RecordListener() = default;
};

/// One open file: its slot, its mode, its name as given, its one 128-byte record buffer and
/// the record state. Input reads a record only when the buffer is used up; output writes one
/// only when the buffer is full and a further byte follows, or at the close.
class RecordFile {
 public:
  enum class Mode { kInput, kOutput };

  /// The file `name` on `slot`, which the host knows as `host_name` (a new version is written
  /// under a name of its own), read with the safe points of the run that `end` tells of.
  RecordFile(HostFile& host, const errortrap::EndState& end, Slot slot, Mode mode, std::string name,
             std::string host_name)
      : host_(host),
        end_(end),
        slot_(slot),
        mode_(mode),
        name_(std::move(name)),
        host_name_(std::move(host_name)) {}

  /// The host's handle of the file, once the host has opened or created it.
  void Attach(HostHandle handle) { handle_ = handle; }

  Slot SlotNumber() const { return slot_; }
  Mode mode() const { return mode_; }
  const std::string& name() const { return name_; }

  /// Input: reads the next record into the buffer; no data puts the file in its end state.
  void ReadRecord();
  /// Input: the next byte of the text, or none at its end (no data left, or the byte 26).
  std::optional<std::uint8_t> TakeByte() {
    // The common case, a byte of text in the buffer, is decided here; the rest out of line.
    if (left_ != 0) {
      std::uint8_t byte = buffer_[held_ - left_];
      if (byte != kEndOfText) {
        --left_;
        return byte;
      }
    }
    return TakeByteAtEdge();
  }
  /// Input: the byte taken last is taken again next time.
  void GiveBackByte();
  /// Input: the bytes of the buffer not yet taken; no record is read for them.
  std::string_view Unread() const {
    return {reinterpret_cast<const char*>(buffer_.data()) + (held_ - left_), left_};
  }
  /// Input: with the buffer used up, reads the next record, as taking a byte would; true when
  /// unread bytes are held.
  bool Refill() {
    if (left_ == 0 && held_ != 0) ReadRecord();
    return left_ != 0;
  }
  /// Input: while `listener` is set, it is told of every record read, as it is read.
  void ListenToRecords(RecordListener* listener) { listener_ = listener; }
  /// Input: the observer told of every read of the file; none when nobody observes it.
  void Observe(ScanObserver* observer) { observer_ = observer; }
  ScanObserver* observer() const { return observer_; }
  /// Input: how many bytes of `Unread()`, from the first on, are 32 or above: found from the
  /// places of the bytes below 32, which are marked once as each record arrives, so that the
  /// end of the usual line is found without another look at its bytes.
  std::size_t TextAhead() const {
    std::size_t at = held_ - left_;
    // The marks from `at` on: the rest of the first half, then the second half whole.
    std::uint64_t ahead = at < 64 ? below_32_[0] >> at : below_32_[1] >> (at - 64);
    if (ahead != 0) return static_cast<std::size_t>(std::countr_zero(ahead));
    if (at < 64 && below_32_[1] != 0) {
      return 64 - at + static_cast<std::size_t>(std::countr_zero(below_32_[1]));
    }
    return left_;
  }
  /// Input: takes `count` bytes of `Unread()` at once; none of them may be the byte 26.
  void Skip(std::size_t count) { left_ -= count; }
  /// Input: true at the end of the text; reads the next record when the buffer is used up.
  bool AtEnd() {
    if (left_ != 0) return buffer_[held_ - left_] == kEndOfText;
    return AtEndAtEdge();
  }
  /// Input, once `AtEnd` found the end of the text: true when a byte other than 0 and 26
  /// lies anywhere behind that end. Reads the rest of the file; the text stays at its end.
  bool HoldsDataPastEnd();
  /// Input: the offset in the file of the next byte to take; once the text has ended, where it
  /// ended (the byte 26, or the start of the first record that held no data).
  std::uint64_t Position() const {
    if (held_ != 0) return std::uint64_t{next_record_ - 1} * kRecordSize + (held_ - left_);
    if (ended_at_ != kNoEnd) return ended_at_;
    return next_record_ == 0 ? 0 : std::uint64_t{next_record_ - 1} * kRecordSize;
  }

  /// Output: puts one byte into the buffer, first writing a full buffer as the next record.
  void PutByte(std::uint8_t byte);

  /// Gives the file up with the host after a failure, reporting nothing.
  void Drop() noexcept {
    open_ = false;
    host_.Drop(handle_);
  }

  /// Ends the file with the host: an output file gets the byte 26, its last record in
  /// whole (zero filler) and a sync first. A full disk (61) gives the file up at once; any
  /// other failure while the last record is written or synced (a drive fault, 70-72)
  /// abandons the close where it stood and leaves the file open, so that a later close goes
  /// on from there. The host's own close releases the handle whatever it raises.
  void Close();
  /// False once the file is closed or given up, whatever the close raised.
  bool IsOpen() const { return open_; }

 private:
  static constexpr std::uint8_t kEndOfText = 26;
  static constexpr std::uint64_t kNoEnd = ~std::uint64_t{0};

  std::optional<std::uint8_t> TakeByteAtEdge();
  bool AtEndAtEdge();
  void MarkBytesBelow32();
  void WriteBuffer();
  void EndOutput();

  HostFile& host_;
  const errortrap::EndState& end_;
  Slot slot_;
  Mode mode_;
  std::string name_;
  std::string host_name_;  // for the words of a failure
  HostHandle handle_;
  alignas(16) Record buffer_{};
  std::uint64_t below_32_[2] = {};  // input: bit i set where byte i of the buffer is below 32
  // Counts of 0 to 128, kept full width: a copy whose length comes from a byte-wide count is
  // done by the compiler with a string instruction that starts slower than the copy takes.
  std::size_t held_ = 0;  // input: 128 while reading, 0 in the end state; output: bytes put
  std::size_t left_ = 0;  // input only: bytes of the buffer not yet taken
  std::uint32_t next_record_ = 0;
  bool open_ = true;
  bool end_put_ = false;       // output: the byte 26 and the filler are in the buffer
  bool last_written_ = false;  // output: the last record is on the disk, only the sync is left
  std::uint64_t ended_at_ = kNoEnd;  // input: where a byte 26 ended the text
  RecordListener* listener_ = nullptr;
  ScanObserver* observer_ = nullptr;
};

}  // namespace textfile
