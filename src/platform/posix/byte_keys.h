#pragma once

#include "platform/byte_key_source.h"

namespace platform {

/// Keys as bytes on a file descriptor: each byte one key; a 0 byte and the byte after it form
/// one extended key.
class ByteKeys : public ByteKeySource {
 public:
  explicit ByteKeys(int fd) : fd_(fd) {}

 private:
  bool ReadByte(bool block, unsigned char& byte) override;

  int fd_;
};

}  // namespace platform
