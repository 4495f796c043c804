// The end-to-end tests against the Windows program, without those that only POSIX can pass:
// Windows has no signals to send.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  GTEST_FLAG_SET(filter, "-Review.EndRequestDuringAHugeFileIsHonouredAtOnce");  // a SIGTERM
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
