// Windows runs a control handler on a new thread while the program goes on, so the handler
// touches only atomics and an event. An end by closing the window is special: the system ends
// the process as soon as the handler returns, so the handler holds on until the program has
// closed its files, given the console back and written its last lines (or the system's own
// limit of a few seconds). Where the system gave no event, waits look at the flags now and
// then instead, so nothing spins and nothing is missed for long.
#include "platform/win32/control_handler.h"

#include <atomic>

#include "errortrap/end_request.h"

namespace platform {
namespace {

// Set by every control event, reset when a wait takes it.
HANDLE WakeEvent() {
  static HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}
// Set once the run no longer needs the handler.
HANDLE RunOverEvent() {
  static HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}
std::atomic<int> control_c_events{0};
std::atomic<bool> run_over{false};
std::atomic<HANDLE> control_c_input{nullptr};
bool installed = false;

constexpr DWORD kLookAgainMs = 50;  // how often a wait without its event looks at the flags

void WaitForRunOver() {
  HANDLE over = RunOverEvent();
  if (over != nullptr && WaitForSingleObject(over, INFINITE) == WAIT_OBJECT_0) return;
  while (!run_over.load()) Sleep(kLookAgainMs);
}

// Ctrl-C as the key record the console gives when it does not take Ctrl-C as an event, at the
// end of the console's input: behind the keys typed before it, before those typed after.
bool PutControlCIntoInput() {
  HANDLE input = control_c_input.load();
  if (input == nullptr) return false;
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = TRUE;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = 'C';
  record.Event.KeyEvent.wVirtualScanCode = 0x2E;
  record.Event.KeyEvent.uChar.UnicodeChar = L'\x03';
  record.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
  DWORD written = 0;
  return WriteConsoleInputW(input, &record, 1, &written) != 0 && written == 1;
}

BOOL WINAPI OnControlEvent(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT:
      if (!PutControlCIntoInput()) {
        control_c_events.fetch_add(1);
        WakeInputWait();
      }
      return TRUE;
    case CTRL_BREAK_EVENT:
      errortrap::SetBreakFlag();
      WakeInputWait();
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      errortrap::RequestEnd(static_cast<int>(type));  // each of the three is above 0
      WakeInputWait();
      WaitForRunOver();
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void InstallControlHandler(HANDLE keys_input) {
  ClearWakeUps();  // wake-ups from before the run are not the run's
  run_over.store(false);
  if (RunOverEvent() != nullptr) ResetEvent(RunOverEvent());
  control_c_input.store(keys_input);
  if (installed) return;
  installed = SetConsoleCtrlHandler(OnControlEvent, TRUE) != 0;
}

void RestoreControlHandler() {
  // A handler that holds back the end of a closed window holds it on: were it to return, the
  // system would end the process before its lines on standard error are out. The program
  // ends itself after them, with the status the console gives a program it ends.
  if (!errortrap::EndRequested()) {
    run_over.store(true);
    if (RunOverEvent() != nullptr) SetEvent(RunOverEvent());
  }
  control_c_input.store(nullptr);
  if (!installed) return;
  installed = false;
  SetConsoleCtrlHandler(OnControlEvent, FALSE);
}

void WakeInputWait() {
  if (WakeEvent() != nullptr) SetEvent(WakeEvent());
}

void ClearWakeUps() {
  if (WakeEvent() != nullptr) ResetEvent(WakeEvent());
  control_c_events.store(0);
}

bool TakeControlC() {
  int pending = control_c_events.load();
  while (pending > 0 && !control_c_events.compare_exchange_weak(pending, pending - 1)) {
  }
  return pending > 0;
}

Wait WaitForInput(HANDLE input, DWORD timeout_ms) {
  HANDLE wake = WakeEvent();
  if (wake == nullptr) {
    // Without the event a control event cannot wake the wait: it waits a slice at a time, and
    // the caller looks at its flags after each.
    DWORD slice = timeout_ms < kLookAgainMs ? timeout_ms : kLookAgainMs;
    if (input == nullptr) {
      Sleep(slice);
      return Wait::kWoken;
    }
    DWORD result = WaitForSingleObject(input, slice);
    if (result == WAIT_OBJECT_0) return Wait::kInput;
    return result == WAIT_TIMEOUT ? Wait::kWoken : Wait::kFailed;
  }
  HANDLE waits[2] = {wake, input};
  DWORD result = input == nullptr ? WaitForSingleObject(wake, timeout_ms)
                                  : WaitForMultipleObjects(2, waits, FALSE, timeout_ms);
  switch (result) {
    case WAIT_OBJECT_0:
      ResetEvent(wake);
      return Wait::kWoken;
    case WAIT_OBJECT_0 + 1:
      return Wait::kInput;
    case WAIT_TIMEOUT:
      return Wait::kTimedOut;
    default:
      return Wait::kFailed;
  }
}

}  // namespace platform
