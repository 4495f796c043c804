#pragma once

#include "console/keys.h"

namespace platform {

/// Keys as bytes on a file descriptor: each byte one key; a 0 byte and the byte after it form
/// one extended key.
class ByteKeys : public console::KeySource {
 public:
  explicit ByteKeys(int fd) : fd_(fd) {}
  console::KeyEvent Next(bool block) override;

 private:
  /// One byte, if one can be had; sets `ended_` at the end of input.
  bool ReadByte(bool block, unsigned char& byte);

  int fd_;
  bool ended_ = false;
};

}  // namespace platform
