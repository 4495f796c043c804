#pragma once

#include <windows.h>

#include "platform/wake_up.h"

/// The console control events of a run, the Windows counterpart of the POSIX signals:
/// Ctrl-Break is the break key; closing the window, logging off and shutting down ask for the
/// break end. Ctrl-C normally arrives as a key; where the console reports it as an event
/// instead, it becomes the same key, in its place among the keys typed: it is put into the
/// console's input behind the keys already there. The handler runs on a thread of its own: it
/// only sets the program's flags, adds that key, and wakes a wait for input through an event
/// the wait watches beside its input (`WakeInputWait`).
namespace platform {

/// Takes the control events over; wake-ups from before are cleared. `keys_input` is the
/// console input the keys are read from (null: they come from elsewhere), where a Ctrl-C event
/// goes as its key.
void InstallControlHandler(HANDLE keys_input = nullptr);
/// Gives the events back. An end asked for by closing the window stays held until the
/// program ends the process itself.
void RestoreControlHandler();

/// Whether a Ctrl-C came as an event that could not be put into the console's input, and is
/// still to be taken as the key with code 3.
bool TakeControlC();

enum class Wait { kInput, kWoken, kTimedOut, kFailed };
/// Waits up to `timeout_ms` (INFINITE: no limit) for `input` to be signalled, or for a control
/// event, also one that came just before the wait began. A null `input` waits for the event
/// alone. `kFailed` when the system cannot wait on `input` (it would fail again at once).
Wait WaitForInput(HANDLE input, DWORD timeout_ms);

}  // namespace platform
