/*
 * Throws failures and break requests as exceptions, and tracks whether a failure may go to the
 * handler step.
 */
#include "errortrap/trap.h"

#include <utility>

namespace errortrap {

void RaiseError(ErrorCode code) { throw Failure{code, std::nullopt}; }

void RaiseError(ErrorCode code, HostSaid said) { throw Failure{code, std::move(said)}; }

void RaiseBreak() { throw BreakRequest{}; }

std::optional<LineNumber> Trap::Route(errortrap::ErrorCode code) {
  // Returning early keeps the first failure's code and line while its handler runs.
  if (!handler_ || in_handler_) return std::nullopt;
  last_code_ = code;
  last_line_ = current_;
  in_handler_ = true;
  return handler_;
}

void Trap::EndHandler() {
  // The flag is off here, so this error can itself be routed to an installed handler.
  if (!in_handler_) RaiseError(kResumeWithoutError);
  in_handler_ = false;
}

}  // namespace errortrap
