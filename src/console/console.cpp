/*
 * Routes free functions to one process-wide printer, created by OpenConsole and destroyed by
 * CloseConsole. The operations reach it through Current, while CloseConsole looks for it first and
 * so may be called again.
 */
#include "console/console.h"

#include <optional>

#include "console/printer.h"
#include "errortrap/process_state.h"
#include "errortrap/trap.h"

namespace console {
namespace {

errortrap::ProcessWide<std::optional<Printer>> open_printer;

std::optional<Printer>& OpenPrinter() { return *open_printer; }

// The console between `OpenConsole` and `CloseConsole`; any other use is a fault of the
// program, raised as the file operations raise one.
Printer& Current() {
  std::optional<Printer>& printer = OpenPrinter();
  if (!printer) errortrap::RaiseError(errortrap::kInternalError);
  return *printer;
}

}  // namespace

void OpenConsole(FrontEnd& front_end, KeySource& keys, Clock& clock) {
  // The printer keeps pointers to the front end and the key source, so both must outlive it.
  OpenPrinter().emplace(front_end, keys, clock);
  Current().Open();
}

void InitScreen() { Current().InitScreen(); }
void SetKeyLine(bool on) { Current().SetKeyLine(on); }
void ClearScreen() { Current().ClearScreen(); }
void SetColor(std::int16_t color) { Current().SetColor(color); }
void PrintText(std::string_view text) { Current().PrintText(text); }
void PrintLine(std::string_view text) { Current().PrintLine(text); }
void PrintNumber(std::int32_t value) { Current().PrintNumber(value); }
std::string PollKey() { return Current().PollKey(); }
std::string WaitForKey() { return Current().WaitForKey(); }

void CloseConsole(bool normal) {
  if (!OpenPrinter()) return;
  Current().Close(normal);
  // Destroyed only after Close, because a front end may use the printer's grid until it is told
  // Closed.
  OpenPrinter().reset();
}

}  // namespace console
