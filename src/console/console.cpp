#include "console/console.h"

#include "errortrap/trap.h"

namespace console {

// The console between `OpenConsole` and `CloseConsole`; any other use is a fault of the
// program, raised as the file operations raise one.
Printer& Console::Current() {
  if (!printer_) errortrap::RaiseError(errortrap::kInternalError);
  return *printer_;
}

void Console::OpenConsole(FrontEnd& front_end, KeySource& keys, Clock& clock) {
  printer_.emplace(front_end, keys, clock, end_);
  Current().Open();
}

void Console::InitScreen() { Current().InitScreen(); }
void Console::SetKeyLine(bool on) { Current().SetKeyLine(on); }
void Console::ClearScreen() { Current().ClearScreen(); }
void Console::SetColor(std::int16_t color) { Current().SetColor(color); }
void Console::PrintText(std::string_view text) { Current().PrintText(text); }
void Console::PrintLine(std::string_view text) { Current().PrintLine(text); }
void Console::PrintNumber(std::int32_t value) { Current().PrintNumber(value); }
std::string Console::PollKey() { return Current().PollKey(); }
std::string Console::WaitForKey() { return Current().WaitForKey(); }
void Console::CatchUp() { Current().CatchUp(); }

void Console::CloseConsole(bool normal) {
  if (!printer_) return;
  Current().Close(normal);
  printer_.reset();
}

}  // namespace console
