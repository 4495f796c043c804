// The one place that speaks to the terminfo library: the description's capabilities by name,
// their expansion with parameters, and their output with padding. The library answers for
// its one current terminal, so each description makes itself current before it answers.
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

std::unique_ptr<TerminalDescription> TerminalDescription::Load(const char* type) {
  int status = 0;
  // Output goes to no descriptor of the library's own: the size is asked of the front end's.
  if (setupterm(type, -1, &status) != 0) return nullptr;  // ERR
  return std::unique_ptr<TerminalDescription>(new TerminalDescription(cur_term));
}

TerminalDescription::TerminalDescription(void* terminal) : terminal_(terminal) {
  for (auto [field, name] : {std::pair{&fixed_.clear, "clear"},
                             {&fixed_.el, "el"},
                             {&fixed_.ind, "ind"},
                             {&fixed_.sgr0, "sgr0"},
                             {&fixed_.bold, "bold"},
                             {&fixed_.blink, "blink"},
                             {&fixed_.civis, "civis"},
                             {&fixed_.cnorm, "cnorm"},
                             {&fixed_.smkx, "smkx"},
                             {&fixed_.rmkx, "rmkx"},
                             {&fixed_.bel, "bel"},
                             {&fixed_.smir, "smir"},
                             {&fixed_.rmir, "rmir"},
                             {&fixed_.ich1, "ich1"}}) {
    *field = Padded(String(name));
  }
  fixed_.am = Flag("am");
  fixed_.xenl = Flag("xenl");
  // Margins that can be turned off are turned off while the program draws.
  if (fixed_.am) {
    fixed_.rmam = Padded(String("rmam"));
    fixed_.smam = Padded(String("smam"));
  }
  cup_ = String("cup");
  csr_ = String("csr");
  ind_ = fixed_.ind;
  indn_ = String("indn");
  ich_ = String("ich");
  setaf_ = String("setaf");
  setab_ = String("setab");
  bool has_colours = !setaf_.empty() && !setab_.empty() && Number("colors") >= 8;
  fixed_.colours = has_colours ? Number("colors") : 0;
  fixed_.bce = has_colours && Flag("bce");
}

TerminalDescription::~TerminalDescription() { del_curterm(static_cast<TERMINAL*>(terminal_)); }

void TerminalDescription::Select() const { set_curterm(static_cast<TERMINAL*>(terminal_)); }

std::string TerminalDescription::String(const char* name) const {
  Select();
  char* value = tigetstr(name);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): terminfo's mark for "not a string capability"
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  return value;
}

int TerminalDescription::Number(const char* name) const {
  Select();
  int value = tigetnum(name);
  return value < 0 ? -1 : value;
}

bool TerminalDescription::Flag(const char* name) const {
  Select();
  return tigetflag(name) > 0;
}

TerminalSize TerminalDescription::SizeOf(int fd) const {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    return {size.ws_row, size.ws_col};
  }
  return {std::max(Number("lines"), 0), std::max(Number("cols"), 0)};
}

std::string TerminalDescription::Padded(const std::string& capability) const {
  if (capability.empty()) return "";
  Select();
  std::string out;
  output_target = &out;
  tputs(capability.c_str(), 1, PutToTarget);
  output_target = nullptr;
  return out;
}

std::string TerminalDescription::Expanded(const std::string& capability, int first,
                                          int second) const {
  if (capability.empty()) return "";
  Select();
  const char* expanded = tiparm(capability.c_str(), first, second);
  return expanded == nullptr ? std::string() : Padded(expanded);
}

std::string TerminalDescription::MoveTo(int row, int col) const {
  return Expanded(cup_, row - 1, col - 1);
}

std::string TerminalDescription::ScrollRegion(int top, int bottom) const {
  return Expanded(csr_, top - 1, bottom - 1);
}

std::string TerminalDescription::ScrollUp(int count) const {
  if (count > 1 && !indn_.empty()) return Expanded(indn_, count);
  std::string out;
  for (int n = 0; n < count; ++n) out += ind_;
  return out;
}

std::string TerminalDescription::InsertCharacters(int count) const { return Expanded(ich_, count); }

std::string TerminalDescription::Foreground(int colour) const { return Expanded(setaf_, colour); }

std::string TerminalDescription::Background(int colour) const { return Expanded(setab_, colour); }

bool LocaleShowsUtf8() {
  // Only the character type is looked at, and the program's own locale stays "C".
  const char* found = std::setlocale(LC_CTYPE, "");
  bool utf8 = found != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, "C");
  return utf8;
}

}  // namespace platform
