// The end-to-end tests against the Windows program, without those that only POSIX can pass.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  GTEST_FLAG_SET(filter,
                 "-Review.EndRequestDuringAHugeFileIsHonouredAtOnce"  // Windows has no SIGTERM
                 ":ExitStatus.EachEndFromOutside"
                 // The Windows program reads no TERM; its directory lock is the lock's own test.
                 ":ExitStatus.EachRefusalToStart"
                 // The system's own words for a link loop are its own (the numbers are the
                 // same, as the comparison with the POSIX program shows).
                 ":SpecialFiles.EndAtOnceWithTheReportOfWhereTheyStand"
                 ":FullDisk.*"  // a full disk made with a POSIX device
                 // A file-size limit is POSIX's, and its signal ends Wine itself.
                 ":FileSizeLimit.*"
                 // Wine's console redraws on the terminal what the program writes on it: the
                 // bytes there are its own, not the program's.
                 ":Check.OnATerminalThePointerComesAfterTheScreenIsGivenBack"
                 // A console window shows the check's diagnostics without colour.
                 ":Check.ColoursTheDiagnosticsOnATerminalOnly"
                 ":NoBackupPossible.OnATerminalTheReasonComesBelowTheFinalScreen"
                 // These type on the terminal before Wine's console reads keys, which it then
                 // holds back; the console tests here wait for it.
                 ":DirectoryLock.*:YesForAFileThatIsGone.*:ANewFileThatIsGone.*"
                 // 250 runs of the check and of the program: the check's agreement with the
                 // run is the core's, and under Wine it costs half a minute and more.
                 ":Shards/CheckAgainstRun.*");
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
