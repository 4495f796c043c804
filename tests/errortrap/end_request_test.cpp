#include "errortrap/end_request.h"

#include <gtest/gtest.h>

#include <vector>

#include "errortrap/trap.h"

namespace {

constexpr int kQuit = 0;        // in a case's requests: the user's quit, not a host's
constexpr int kTerminate = 15;  // the host's numbers of its requests
constexpr int kHangUp = 1;

// The host's first request decides how the process ends: a quit before it gives way to it,
// and what comes after it changes nothing.
TEST(RequestToEnd, TheHostsFirstRequestDecides) {
  const struct {
    std::vector<int> requests;  // in the order they come
    int signal;                 // what the process ends by; 0: the break end's status
  } kCases[] = {
      {{kQuit}, 0},
      {{kQuit, kTerminate}, kTerminate},
      {{kTerminate, kQuit}, kTerminate},
      {{kTerminate, kHangUp}, kTerminate},
      {{kHangUp, kQuit, kTerminate}, kHangUp},
  };
  for (const auto& c : kCases) {
    errortrap::ResetProcessWideState();
    for (int request : c.requests) {
      if (request == kQuit) {
        errortrap::RequestQuit();
      } else {
        errortrap::RequestEnd(request);
      }
    }
    EXPECT_TRUE(errortrap::EndRequested()) << testing::PrintToString(c.requests);
    EXPECT_EQ(errortrap::EndRequestSignal(), c.signal) << testing::PrintToString(c.requests);
  }
}

// A safe point ends the run with the break end until the end sequence begins; from then on it
// lets the end finish, though the request stays for how the process ends.
TEST(RequestToEnd, IsHonouredAtASafePointUntilTheEndBegins) {
  errortrap::EndState end;
  EXPECT_NO_THROW(end.CheckEndRequest());  // nothing asked
  errortrap::RequestEnd(kTerminate);
  EXPECT_THROW(end.CheckEndRequest(), errortrap::BreakRequest);
  end.Begin();
  EXPECT_NO_THROW(end.CheckEndRequest());
  EXPECT_EQ(errortrap::EndRequestSignal(), kTerminate);
}

}  // namespace
