#pragma once

/// The program's state that outlives a test: every piece of process-wide state (the trap, the
/// end request and the break flag, the open console, the file slots, the kept failure, the
/// scan observer). Every test of the suite starts from it renewed, as a fresh process holds
/// it, so tests pass in any order in one process.
namespace testing_support {

/// Every piece as a fresh process holds it: the trap as at the program start; no request, no
/// flag and no wake-up; no file open and the slots on no host (every call raises 51); no
/// console open. Nothing of an earlier test (whose fakes may be gone) is touched on the way.
void ResetProgramState();

}  // namespace testing_support
