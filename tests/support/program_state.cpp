#include "support/program_state.h"

#include "console/console.h"
#include "console/front_end.h"
#include "console/signals.h"
#include "errortrap/trap.h"
#include "run/program.h"
#include "support/console_fixture.h"
#include "textfile/host_file.h"
#include "textfile/record_file.h"
#include "textfile/slots.h"

namespace testing_support {
namespace {

// The slots' host between tests: a test that uses a file without setting its own host up
// gets the fault the program gets without one.
class NoHost : public textfile::HostFile {
 public:
  std::string ReasonFor(textfile::Refusal) const override { Refuse(); }
  textfile::Entry Look(std::string_view) override { Refuse(); }
  textfile::HostHandle OpenExisting(std::string_view) override { Refuse(); }
  textfile::HostHandle Create(std::string_view) override { Refuse(); }
  void Unlink(std::string_view) override { Refuse(); }
  void Rename(std::string_view, std::string_view) override { Refuse(); }
  bool ReadRecord(textfile::HostHandle, std::uint32_t, textfile::Record&) override { Refuse(); }
  void WriteRecord(textfile::HostHandle, std::uint32_t, const textfile::Record&) override {
    Refuse();
  }
  void Sync(textfile::HostHandle) override { Refuse(); }
  void Close(textfile::HostHandle) override { Refuse(); }
  void Drop(textfile::HostHandle) noexcept override {}

 private:
  [[noreturn]] static void Refuse() { errortrap::RaiseError(errortrap::kInternalError); }
};

}  // namespace

void ResetProgramState() {
  // A console left open holds the front end, keys and clock of its test: opening one on fakes
  // of our own forgets it without a word to them, and closing it leaves none open.
  static console::FrontEnd idle_display;
  static ScriptedKeys no_keys;
  static FakeClock clock;
  console::OpenConsole(idle_display, no_keys, clock);
  console::CloseConsole(true);

  errortrap::TheTrap().Reset();
  console::ResetSignalFlags();
  static NoHost no_host;
  textfile::ResetFiles(no_host);
  textfile::SetSafePoint(nullptr);
  run::ForgetFailure();
}

}  // namespace testing_support
