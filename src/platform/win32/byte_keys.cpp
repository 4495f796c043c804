#include "platform/win32/byte_keys.h"

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/win32/control_handler.h"

namespace platform {

struct ByteKeys::Shared {
  HANDLE input = nullptr;
  HANDLE wanted = CreateEventW(nullptr, FALSE, FALSE, nullptr);  // the program asks for a byte
  HANDLE arrived =
      CreateEventW(nullptr, TRUE, FALSE, nullptr);  // set while a byte or the end waits
  std::mutex lock;
  std::optional<unsigned char> byte;  // one a request: the thread allocates nothing
  bool ended = false;

  ~Shared() {
    CloseHandle(wanted);
    CloseHandle(arrived);
  }
};

namespace {

// Reads one byte each time the program asks for one, so no more of the input is taken than
// the program uses (a process that shares it reads on where this one stopped). It blocks in
// ReadFile while nothing comes; the program may end meanwhile, and the thread with it.
void ReadOnDemand(std::shared_ptr<ByteKeys::Shared> shared) {
  for (;;) {
    WaitForSingleObject(shared->wanted, INFINITE);
    unsigned char byte = 0;
    DWORD got = 0;
    bool read = ReadFile(shared->input, &byte, 1, &got, nullptr) != 0 && got == 1;
    std::lock_guard<std::mutex> hold(shared->lock);
    if (read) {
      shared->byte = byte;
    } else {
      shared->ended = true;
    }
    SetEvent(shared->arrived);
    if (!read) return;
  }
}

}  // namespace

ByteKeys::ByteKeys(HANDLE input) : input_(input) {}

void ByteKeys::StartReader() {
  auto shared = std::make_shared<Shared>();
  shared->input = input_;
  std::thread(ReadOnDemand, shared).detach();
  shared_ = std::move(shared);  // only once the thread runs: a refused one is tried again
}

ByteKeys::~ByteKeys() = default;

bool ByteKeys::ReadByte(bool block, unsigned char& byte) {
  if (!shared_) StartReader();
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(shared_->lock);
      if (shared_->byte) {
        byte = *shared_->byte;
        shared_->byte.reset();
        asked_ = false;
        return true;
      }
      if (shared_->ended) {
        ended_ = true;
        return false;
      }
      if (!asked_) {
        ResetEvent(shared_->arrived);
        SetEvent(shared_->wanted);
        asked_ = true;
      }
    }
    if (!block) return false;
    if (WaitForInput(shared_->arrived, INFINITE) != Wait::kInput) return false;
  }
}

}  // namespace platform
