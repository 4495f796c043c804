// The one place that speaks to the terminfo library: the description's capabilities by name,
// their expansion with parameters, and their output with padding.
#include "platform/posix/terminal_description.h"

#include <langinfo.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <clocale>
#include <cstring>

// The terminfo library's declarations define its capability names as macros: kept last.
#include <term.h>

namespace platform {
namespace {

std::string* output_target = nullptr;

extern "C" int PutToTarget(int byte) {
  *output_target += static_cast<char>(byte);
  return byte;
}

}  // namespace

void PutCapability(std::string& out, const std::string& capability) {
  if (capability.empty()) return;
  output_target = &out;
  tputs(capability.c_str(), 1, PutToTarget);
  output_target = nullptr;
}

std::string ExpandCapability(const std::string& capability, int first, int second) {
  if (capability.empty()) return "";
  const char* expanded = tiparm(capability.c_str(), first, second);
  return expanded == nullptr ? std::string() : std::string(expanded);
}

std::unique_ptr<TerminalDescription> TerminalDescription::Load(const char* type) {
  int status = 0;
  // Output goes to no descriptor of the library's own: the size is asked of the front end's.
  if (setupterm(type, -1, &status) != 0) return nullptr;  // ERR
  return std::unique_ptr<TerminalDescription>(new TerminalDescription(cur_term));
}

TerminalDescription::~TerminalDescription() { del_curterm(static_cast<TERMINAL*>(terminal_)); }

std::string TerminalDescription::String(const char* name) const {
  char* value = tigetstr(name);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): terminfo's mark for "not a string capability"
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  return value;
}

int TerminalDescription::Number(const char* name) const {
  int value = tigetnum(name);
  return value < 0 ? -1 : value;
}

bool TerminalDescription::Flag(const char* name) const { return tigetflag(name) > 0; }

TerminalSize TerminalDescription::SizeOf(int fd) const {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    return {size.ws_row, size.ws_col};
  }
  return {std::max(Number("lines"), 0), std::max(Number("cols"), 0)};
}

bool LocaleShowsUtf8() {
  // Only the character type is looked at, and the program's own locale stays "C".
  const char* found = std::setlocale(LC_CTYPE, "");
  bool utf8 = found != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, "C");
  return utf8;
}

}  // namespace platform
