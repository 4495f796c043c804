#include "platform/win32/byte_keys.h"

#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/win32/control_handler.h"

namespace platform {

struct ByteKeys::Shared {
  HANDLE input = nullptr;
  HANDLE wanted = CreateEventW(nullptr, FALSE, FALSE, nullptr);  // the program asks for a byte
  HANDLE arrived =
      CreateEventW(nullptr, TRUE, FALSE, nullptr);  // set while a byte or the end waits
  std::mutex lock;
  std::deque<unsigned char> bytes;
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
      shared->bytes.push_back(byte);
    } else {
      shared->ended = true;
    }
    SetEvent(shared->arrived);
    if (!read) return;
  }
}

}  // namespace

ByteKeys::ByteKeys(HANDLE input) : shared_(std::make_shared<Shared>()) {
  shared_->input = input;
  std::thread(ReadOnDemand, shared_).detach();
}

ByteKeys::~ByteKeys() = default;

bool ByteKeys::ReadByte(bool block, unsigned char& byte) {
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(shared_->lock);
      if (!shared_->bytes.empty()) {
        byte = shared_->bytes.front();
        shared_->bytes.pop_front();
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
