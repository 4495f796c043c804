#pragma once

#include <windows.h>

#include <memory>

#include "console/keys.h"

namespace platform {

/// Keys as bytes on a pipe or a file: each byte one key; a 0 byte and the byte after it form
/// one extended key. Windows cannot wait on an anonymous pipe beside an event (nor, under some
/// hosts, look into it), so a reader thread reads each byte the program asks for and the wait
/// watches its signal beside the control handler's wake-up.
class ByteKeys : public console::KeySource {
 public:
  explicit ByteKeys(HANDLE input);
  ~ByteKeys() override;
  ByteKeys(const ByteKeys&) = delete;
  ByteKeys& operator=(const ByteKeys&) = delete;
  console::KeyEvent Next(bool block) override;

  struct Shared;

 private:
  /// One byte, if one can be had; sets `ended_` at the end of input.
  bool ReadByte(bool block, unsigned char& byte);

  std::shared_ptr<Shared> shared_;  // with the reader thread, which may outlive this
  bool asked_ = false;              // the thread was asked for a byte not yet taken
  bool ended_ = false;
};

}  // namespace platform
