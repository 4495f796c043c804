#include "support/program_state.h"

#include "errortrap/end_request.h"
#include "errortrap/process_state.h"

namespace testing_support {

void ResetProgramState() {
  // Wake-ups that a signal left for no wait (a resize, a resume) are taken through the
  // platform's own clear before the renewal forgets it.
  errortrap::ResetEndRequest();
  errortrap::RenewProcessState();
}

}  // namespace testing_support
