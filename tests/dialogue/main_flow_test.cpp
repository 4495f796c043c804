#include "dialogue/main_flow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dialogue_fixture.h"

namespace {

class MainFlow : public testing_support::DialogueFixture {};

// The screen is cleared before the banner (the console opens cleared, and the first step
// clears it again), and each banner row goes out as one run of text from column 1.
TEST_F(MainFlow, TheBannerIsPrintedOnAClearedScreenRowByRow) {
  Run({});
  std::vector<std::string> events = front_end.events;
  events.resize(12);
  EXPECT_EQ(events, (std::vector<std::string>{
                        "open",
                        "redraw rows 1..25",
                        "redraw rows 1..25",
                        "put row 1 col 1 \"MORVANTIC\"",
                        "line end",
                        "line end",
                        "put row 3 col 1 \"Version 1.0 of 5/26/85\"",
                        "line end",
                        "put row 4 col 1 \"Version 2.0 of 8/16/85 (current)\"",
                        "line end",
                        "line end",
                        "put row 6 col 1 \"No old version of the AUTOEXEC file 'AE.BAT' exists.\"",
                    }));
}

}  // namespace
