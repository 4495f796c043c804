#include "platform/win32/byte_keys.h"

#include <mutex>
#include <optional>
#include <string>
#include <system_error>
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
    if (wanted != nullptr) CloseHandle(wanted);
    if (arrived != nullptr) CloseHandle(arrived);
  }
};

namespace {

// Reads one byte each time the program asks for one, so no more of the input is taken than
// the program uses (a process that shares it reads on where this one stopped). It blocks in
// ReadFile while nothing comes; the program may end meanwhile, and the thread with it. The
// thread holds its own copy of the shared state for as long as this runs.
void ReadOnDemand(const std::shared_ptr<ByteKeys::Shared>& shared) {
  for (;;) {
    unsigned char byte = 0;
    DWORD got = 0;
    bool read = WaitForSingleObject(shared->wanted, INFINITE) == WAIT_OBJECT_0 &&
                ReadFile(shared->input, &byte, 1, &got, nullptr) != 0 && got == 1;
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
  // Without its events no byte can be asked for or awaited: refused as a thread would be.
  if (shared->wanted == nullptr || shared->arrived == nullptr) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
  }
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
    switch (WaitForInput(shared_->arrived, INFINITE)) {
      case Wait::kInput:
        continue;
      case Wait::kWoken:
        return false;  // the caller looks at its flags first
      case Wait::kTimedOut:
      case Wait::kFailed:
        ended_ = true;  // a wait that fails would fail for ever
        return false;
    }
  }
}

}  // namespace platform
