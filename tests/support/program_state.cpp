#include "support/program_state.h"

#include "errortrap/process_state.h"
#include "platform/wake_up.h"

namespace testing_support {

void ResetProgramState() {
  // Wake-ups that a signal left for no wait (a resize, a resume) would wake the next test's.
  platform::ClearWakeUps();
  errortrap::RenewProcessState();
}

}  // namespace testing_support
