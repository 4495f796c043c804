#include "platform/plain_front_end.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "errortrap/byte_blocks.h"
#include "errortrap/end_request.h"
#include "platform/code_page.h"
#include "platform/output_writes.h"

namespace platform {
namespace {

// The longest glyph in UTF-8: code page 437 lies within the first 65,536 characters.
constexpr std::size_t kLongestGlyph = 3;

// Copies the codes as they are and answers whether every one is printable ASCII, 32 to 126,
// its own glyph: the lowest and highest code of a run a block at a time (the last block ends
// with the run, over codes already copied), or one by one in a run shorter than a block.
bool CopyPrintableAscii(const std::uint8_t* codes, std::size_t length, char* out) {
  using errortrap::ByteBlock;
  using errortrap::kBlockBytes;
  if (length < kBlockBytes) {
    std::uint8_t farthest = 0;  // less 32, with the unsigned wrap: below 95 for those codes
    for (std::size_t i = 0; i < length; ++i) {
      out[i] = static_cast<char>(codes[i]);
      farthest = std::max(farthest, static_cast<std::uint8_t>(codes[i] - 32));
    }
    return farthest < 127 - 32;
  }
  auto copy_block = [codes, out](std::size_t at) {
    ByteBlock block = errortrap::LoadBlock(codes + at);
    errortrap::StoreBlock(out + at, block);
    return block;
  };
  ByteBlock lowest = copy_block(length - kBlockBytes);
  ByteBlock highest = lowest;
  for (std::size_t at = 0; at + kBlockBytes < length; at += kBlockBytes) {
    ByteBlock block = copy_block(at);
    lowest = block < lowest ? block : lowest;
    highest = block > highest ? block : highest;
  }
  return !errortrap::AnySet((lowest < 32) | (highest > 126));
}

}  // namespace

PlainFrontEnd::~PlainFrontEnd() { Flush(); }

char* PlainFrontEnd::Reserve(std::size_t bytes) {
  if (used_ + bytes > kPending) Flush();
  return pending_.data() + used_;
}

void PlainFrontEnd::Append(std::string_view text) {
  std::copy(text.begin(), text.end(), Reserve(text.size()));
  used_ += text.size();
}

void PlainFrontEnd::CharWritten(int row, int col) { CharsWritten(row, col, 1); }

void PlainFrontEnd::CharsWritten(int row, int col, int count) {
  const std::uint8_t* codes = grid_->RowCodes(row) + (col - 1);
  auto length = static_cast<std::size_t>(count);
  char* out = Reserve(length * kLongestGlyph);
  // Printable ASCII, 32 to 126, is its own glyph: a run of it is copied in one piece.
  if (CopyPrintableAscii(codes, length, out)) {
    used_ += length;
    return;
  }
  for (std::size_t i = 0; i < length; ++i) {
    std::uint8_t code = codes[i];
    if (code >= 32 && code < 127) {
      *out++ = static_cast<char>(code);
    } else {
      std::string_view glyph = GlyphUtf8(code);
      out = std::copy(glyph.begin(), glyph.end(), out);
    }
  }
  used_ = static_cast<std::size_t>(out - pending_.data());
}

void PlainFrontEnd::LineEnded() { Append("\n"); }

void PlainFrontEnd::Flush() {
  // A transcript that cannot be written, or one given up at the end, is dropped from then on.
  if (!given_up_ && used_ > 0 && !WriteOutput(fd_, pending_.data(), used_)) {
    given_up_ = true;
    WriteFailure failure = LastWriteFailure();
    if (failure.kind != WriteFailure::Kind::kGivenUp) {
      lost_ = std::move(failure);
      errortrap::RequestEndForLostOutput();
    }
  }
  used_ = 0;
}

void PlainFrontEnd::Closed(int, int) {
  Flush();
  grid_ = nullptr;
}

}  // namespace platform
