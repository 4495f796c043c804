#pragma once

#include <memory>

/// The state the program keeps for the whole process: the trap, the end request, the break
/// flag, the open console, the open files and the like. Each piece is a `ProcessWide<T>` in
/// the unit that owns it, and every `ProcessWide` is known to one registry here, so one call
/// gives each piece back as a fresh process holds it and none can be left out.
namespace errortrap {

/// What the registry knows of a piece: how to make it afresh.
class ProcessWidePiece {
 public:
  ProcessWidePiece(const ProcessWidePiece&) = delete;
  ProcessWidePiece& operator=(const ProcessWidePiece&) = delete;

  /// The piece as a fresh process holds it.
  virtual void Renew() = 0;

 protected:
  ProcessWidePiece();  // joins the registry for good
  virtual ~ProcessWidePiece() = default;
};

/// One piece of process-wide state, a `T` as its default constructor makes it. Define it at
/// namespace scope when a signal handler reads it, so it exists before any handler runs.
template <typename T>
class ProcessWide final : public ProcessWidePiece {
 public:
  ProcessWide() = default;

  T& operator*() { return value_; }
  T* operator->() { return &value_; }

  void Renew() override {
    // Destroyed and made anew, not assigned: atomics and optional holders of references
    // cannot be assigned, and whatever the old value pointed to is never spoken to.
    std::destroy_at(&value_);
    std::construct_at(&value_);
  }

 private:
  T value_{};
};

/// Every piece of process-wide state as a fresh process holds it, without a word to what a
/// piece pointed to (a console's front end, a file's host), which may be gone: what the test
/// suite does before each test.
void RenewProcessState();

}  // namespace errortrap
