#pragma once

/// The program's state that outlives a test: what signal and console-control handlers touch,
/// the one state of the process rather than of a run (errortrap/end_request.h says why), and
/// the wake-ups they leave. Every test of the suite starts from it as a fresh process holds it,
/// so tests pass in any order in one process; everything else belongs to the run or the object
/// a test makes.
namespace testing_support {

/// No request to end, no break key and no wake-up pending.
void ResetProgramState();

}  // namespace testing_support
