#include "support/program_state.h"

#include "errortrap/end_request.h"
#include "platform/wake_up.h"

namespace testing_support {

void ResetProgramState() {
  // Wake-ups that a signal left for no wait (a resize, a resume) would wake the next test's.
  platform::ClearWakeUps();
  errortrap::ResetProcessWideState();
}

}  // namespace testing_support
