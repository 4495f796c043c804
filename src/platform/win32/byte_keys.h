#pragma once

#include <windows.h>

#include <memory>

#include "platform/byte_key_source.h"

namespace platform {

/// Keys as bytes on a pipe or a file: each byte one key; a 0 byte and the byte after it form
/// one extended key. Windows cannot wait on an anonymous pipe beside an event (nor, under some
/// hosts, look into it), so a reader thread reads each byte the program asks for and the wait
/// watches its signal beside the control handler's wake-up. The thread starts with the first
/// byte asked for, inside the run, so that a system that refuses it ends the run with a report.
class ByteKeys : public ByteKeySource {
 public:
  explicit ByteKeys(HANDLE input);
  ~ByteKeys() override;
  ByteKeys(const ByteKeys&) = delete;
  ByteKeys& operator=(const ByteKeys&) = delete;

  struct Shared;

 private:
  bool ReadByte(bool block, unsigned char& byte) override;
  void StartReader();

  HANDLE input_;
  std::shared_ptr<Shared> shared_;  // with the reader thread, which may outlive this
  bool asked_ = false;              // the thread was asked for a byte not yet taken
};

}  // namespace platform
