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

 private:
  // A 0 byte was taken and its scan code is still to come: a wake-up while it is awaited goes
  // back to the caller, who looks at its flags, and the next call waits on for the scan code.
  bool zero_pending_ = false;
};

}  // namespace platform
