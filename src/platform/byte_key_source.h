#pragma once

#include "console/keys.h"

namespace platform {

/// Keys as bytes, whatever brings them: each byte one key; a 0 byte and the byte after it form
/// one extended key. A platform's twin supplies the bytes.
class ByteKeySource : public console::KeySource {
 public:
  console::KeyEvent Next(bool block) final;

 protected:
  /// One byte, if one can be had (waiting for it when `block`); sets `ended_` at the end of
  /// input.
  virtual bool ReadByte(bool block, unsigned char& byte) = 0;

  bool ended_ = false;
};

}  // namespace platform
