// The test binary's entry: Google Test's, with the program's state reset before every test,
// so that no test sees what another left behind, in whatever order they run.
#include <gtest/gtest.h>

#include "support/program_state.h"

namespace {

class ResetBeforeEachTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { testing_support::ResetProgramState(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
  return RUN_ALL_TESTS();
}
