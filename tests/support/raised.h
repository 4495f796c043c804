#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "errortrap/trap.h"
#include "textfile/host_file.h"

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

/// The program's number for the fault of host call `call`, or 0 when it was done.
template <typename T>
int FaultNumber(textfile::HostCall call, const textfile::HostResult<T>& result) {
  return result.done() ? 0 : textfile::NumberFor(call, result.fault().kind).value;
}

/// What a host call answers that a test expects to be done; a fault fails the test.
template <typename T>
T Done(textfile::HostResult<T> result) {
  EXPECT_TRUE(result.done()) << "the host call failed: " << result.fault().words;
  return std::move(*result);
}

}  // namespace testing_support
