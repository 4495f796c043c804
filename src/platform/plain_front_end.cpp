#include "platform/plain_front_end.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "bytes/byte_blocks.h"
#include "console/code_page.h"
#include "errortrap/end_request.h"
#include "platform/output_writes.h"

namespace platform {
namespace {

// The longest glyph in UTF-8: code page 437 lies within the first 65,536 characters.
constexpr std::size_t kLongestGlyph = 3;

// Copies a run of a block or more as it is and answers whether every code is printable ASCII,
// 32 to 126, its own glyph: each code less 32, with the unsigned wrap, is below 95 just for
// those, so the farthest of them is taken a block at a time (the last block ends with the
// run, over codes already copied).
bool CopyPrintableAscii(const std::uint8_t* codes, std::size_t length, char* out) {
  using bytes::ByteBlock;
  using bytes::kBlockBytes;
  auto copy_block = [codes, out](std::size_t at) {
    ByteBlock block = bytes::LoadBlock(codes + at);
    bytes::StoreBlock(out + at, block);
    return block - 32;
  };
  ByteBlock farthest = copy_block(length - kBlockBytes);
  for (std::size_t at = 0; at + kBlockBytes < length; at += kBlockBytes) {
    ByteBlock block = copy_block(at);
    farthest = block > farthest ? block : farthest;
  }
  return !bytes::AnySet(farthest > 126 - 32);
}

// Each code as its glyph in UTF-8; the end of what it wrote.
char* CopyGlyphs(const std::uint8_t* codes, std::size_t length, char* out) {
  for (std::size_t i = 0; i < length; ++i) {
    std::uint8_t code = codes[i];
    if (code >= 32 && code < 127) {
      *out++ = static_cast<char>(code);
    } else {
      std::string_view glyph = console::GlyphUtf8(code);
      out = std::copy(glyph.begin(), glyph.end(), out);
    }
  }
  return out;
}

}  // namespace

PlainFrontEnd::~PlainFrontEnd() { Flush(); }

char* PlainFrontEnd::Reserve(std::size_t bytes) {
  if (used_ + bytes > kPending) Flush();
  return pending_.data() + used_;
}

void PlainFrontEnd::CharWritten(int row, int col) { CharsWritten(row, col, 1); }

void PlainFrontEnd::CharsWritten(int row, int col, int count) {
  const std::uint8_t* codes = grid_->RowCodes(row) + (col - 1);
  auto length = static_cast<std::size_t>(count);
  // A run of printable ASCII, as the usual line is, goes in one piece; a short one, code by
  // code, costs no more.
  if (length >= bytes::kBlockBytes && used_ + length <= kPending &&
      CopyPrintableAscii(codes, length, pending_.data() + used_)) {
    used_ += length;
    return;
  }
  WriteGlyphs(codes, length);
}

void PlainFrontEnd::WriteGlyphs(const std::uint8_t* codes, std::size_t length) {
  char* out = Reserve(length * kLongestGlyph);
  used_ = static_cast<std::size_t>(CopyGlyphs(codes, length, out) - pending_.data());
}

void PlainFrontEnd::LineEnded() {
  if (used_ == kPending) Flush();
  pending_[used_++] = '\n';
}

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
