#pragma once

#include <functional>

#include "errortrap/trap.h"

namespace testing_support {

/// The error number that `operation` raises through the trap, or 0 when it returns.
inline int Raised(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const errortrap::Failure& failure) {
    return failure.code.value;
  }
  return 0;
}

}  // namespace testing_support
