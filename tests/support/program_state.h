#pragma once

/// The program's state that outlives a test: the trap, the signal flags and their wake-ups,
/// the file slots and the console. Every test of the suite starts from it reset, as a run
/// starts from the program start, so tests pass in any order in one process.
namespace testing_support {

/// The trap as at the program start; no flag set and no wake-up waiting; no file open and the
/// slots on a host that has no files (every call raises 51); no console open. Nothing of an
/// earlier test (whose fakes may be gone) is touched on the way.
void ResetProgramState();

}  // namespace testing_support
