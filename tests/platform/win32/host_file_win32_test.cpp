/*
 * Runs the Windows host file layer against real files and checks what it reports, which numbers
 * its refusals become and what words a failure carries. The fixture makes a fresh directory
 * current before a test and restores the previous one afterwards, so the tests use bare relative
 * names. Some tests call the host directly and unwrap its result with Done or FaultNumber; others
 * put textfile::Files over the same host and look at the files left on disk. The tests of message
 * texts and of the error table need no files.
 */
#include "platform/win32/host_file_win32.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "errortrap/end_request.h"
#include "platform/win32/host_errors_win32.h"
#include "support/raised.h"
#include "textfile/slots.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Done;
using testing_support::FaultNumber;
using testing_support::Raised;
using textfile::Entry;
using textfile::HostCall;
using textfile::Record;

// Runs a test inside a fresh temporary directory, the current directory for its duration.
class OnWindowsDisk : public ::testing::Test {
 protected:
  // The process id keeps simultaneous runs apart and the test name keeps tests of one run apart. A
  // directory left under the same name by an earlier run is emptied out first, so no old file can
  // change a result.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("morvantic-" + std::to_string(GetCurrentProcessId()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    // Windows does not remove a directory that is a process's current one, so the test steps out
    // before the removal.
    fs::current_path(previous_);
    // A plain Windows delete refuses a read-only file, so files marked by Protect are made normal
    // again before the tree is removed.
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    fs::remove_all(dir_);
  }
  // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
  // before the next host call. Binary mode keeps line ends as given.
  static void Write(const char* name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  // Binary mode brings back carriage returns, 0x1a and zero bytes unchanged. A missing file reads
  // as an empty string, so existence is checked separately where it matters.
  static std::string Read(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void Protect(const char* name) { SetFileAttributesA(name, FILE_ATTRIBUTE_READONLY); }

  platform::Win32HostFile host;
  fs::path dir_;
  fs::path previous_;
};

TEST_F(OnWindowsDisk, LookTellsMissingWritableAndReadOnly) {
  Write("AE.BAT", "x");
  Write("AE.BAK", "y");
  Protect("AE.BAK");
  EXPECT_EQ(Done(host.Look("DIVURAZ.OPT")), Entry::kMissing);
  EXPECT_EQ(Done(host.Look("AE.BAT")), Entry::kWritable);
  EXPECT_EQ(Done(host.Look("AE.BAK")), Entry::kProtected);
}

TEST_F(OnWindowsDisk, RecordsAreWrittenAndReadBackWholeWithAShortLastRecordPadded) {
  textfile::HostHandle out = Done(host.Create("AE.BAT"));
  Record first{};
  first.fill('a');
  Done(host.WriteRecord(out, 0, first));
  Done(host.Sync(out));
  Done(host.Close(out));
  // 130 bytes: record 0 is the 128 b's, record 1 starts at byte 128 with "cd" and is filled up
  // with zeros, and record 2 would start at 256, past the end, so reading it gives false rather
  // than a fault.
  Write("DIVURAZ.OPT", std::string(128, 'b') + "cd");

  textfile::HostHandle in = Done(host.OpenExisting("DIVURAZ.OPT"));
  Record record{};
  ASSERT_TRUE(Done(host.ReadRecord(in, 1, record)));
  EXPECT_EQ(record[0], 'c');
  EXPECT_EQ(record[1], 'd');
  EXPECT_EQ(record[2], 0);
  EXPECT_FALSE(Done(host.ReadRecord(in, 2, record)));
  Done(host.Close(in));
  EXPECT_EQ(Read("AE.BAT"), std::string(128, 'a'));
}

TEST_F(OnWindowsDisk, RefusalsGiveTheirNumbers) {
  Write("AE.BAT", "x");
  fs::create_directory("AE.BAK");
  EXPECT_EQ(FaultNumber(HostCall::kOpen, host.OpenExisting("DIVURAZ.OPT")), 53);
  EXPECT_EQ(FaultNumber(HostCall::kOpen, host.OpenExisting("AE.BAK")), 64) << "a directory";
  EXPECT_EQ(FaultNumber(HostCall::kOpen, host.OpenExisting("NUL")), 68) << "a device";
  EXPECT_EQ(FaultNumber(HostCall::kCreate, host.Create("AE.BAT")), 58) << "never replaces a file";
  // The source is missing while the target exists as a directory; the missing source decides the
  // number.
  EXPECT_EQ(FaultNumber(HostCall::kRename, host.Rename("GONE.BAT", "AE.BAK")), 53);
}

// Every reason is the system's own message for its error, the refusals that the file rules
// make included.
TEST_F(OnWindowsDisk, AFailureCarriesTheSystemsOwnWords) {
  Write("AE.BAT", "x");
  Write("AE.BAK", "y");
  Protect("AE.BAK");
  Write("RO.BAT", "z");
  Protect("RO.BAT");
  fs::create_directory("DIR.BAT");
  const errortrap::EndState end_state;
  textfile::Files files(host, end_state);
  // A row holds a call that must fail, the file the failure must name, the action it must describe
  // and the Windows error whose message it must give. A failed backup names its target, AE.BAK,
  // which is the read-only file here, not AE.BAT.
  const struct {
    std::function<void()> call;
    std::string_view name;
    std::string_view doing;
    DWORD error;
  } kCases[] = {
      {[&] {
         textfile::OrRaise(HostCall::kRename, host.Rename("GONE.BAT", "AE.BAK"), "GONE.BAT",
                           "AE.BAK");
       },
       "GONE.BAT", "cannot rename GONE.BAT to AE.BAK", ERROR_FILE_NOT_FOUND},
      {[&] { files.BackUpFile("AE.BAT", "AE.BAK"); }, "AE.BAK", "cannot rename AE.BAT to AE.BAK",
       ERROR_ACCESS_DENIED},
      {[&] { files.OpenForOutput(textfile::Slot{1}, "RO.BAT"); }, "RO.BAT", "cannot create RO.BAT",
       ERROR_ACCESS_DENIED},
      {[&] { files.OpenForInput(textfile::Slot{1}, "DIR.BAT"); }, "DIR.BAT", "cannot open DIR.BAT",
       ERROR_ACCESS_DENIED},
      {[&] { files.OpenForInput(textfile::Slot{2}, "NUL"); }, "NUL", "cannot open NUL",
       ERROR_NOT_SUPPORTED},
  };
  for (const auto& c : kCases) {
    try {
      c.call();
      ADD_FAILURE() << "no failure: " << c.doing;
    } catch (const errortrap::Failure& failure) {
      // Fatal, because the lines below dereference failure.host. The expected reason is fetched
      // from the system at run time, so the test does not depend on the language of its messages.
      ASSERT_TRUE(failure.host.has_value()) << c.doing;
      EXPECT_EQ(failure.host->name, c.name);
      EXPECT_EQ(failure.host->doing, c.doing);
      EXPECT_EQ(failure.host->reason, platform::WindowsErrorText(c.error)) << c.doing;
    }
  }
}

// The system's message on one line, without its closing full stop; a number the system has no
// message for is named.
TEST(WindowsErrorText, IsTheSystemsMessageOnOneLine) {
  for (DWORD error : {ERROR_ACCESS_DENIED, ERROR_FILE_EXISTS, ERROR_DISK_FULL}) {
    std::string words = platform::WindowsErrorText(error);
    ASSERT_FALSE(words.empty()) << error;
    EXPECT_EQ(words.find_first_of("\r\n"), std::string::npos) << words;
    EXPECT_NE(words.back(), '.') << words;
    EXPECT_NE(words.back(), ' ') << words;
  }
  // 0x2000FFFF is 536870912 + 65535 = 536936447, shown in decimal. Bit 29 is reserved for
  // applications' own codes, so the system has no message for it.
  EXPECT_EQ(platform::WindowsErrorText(0x2000FFFF), "system error 536936447");
}

TEST_F(OnWindowsDisk, ADeleteOfAMissingFileIsDoneAndOfAReadOnlyOneSeventy) {
  Write("AE.BAT", "x");
  Protect("AE.BAT");
  // 0 stands for no fault: the file is already gone, which is what the delete wanted.
  EXPECT_EQ(FaultNumber(HostCall::kUnlink, host.Unlink("AE.BAK")), 0);
  EXPECT_EQ(FaultNumber(HostCall::kUnlink, host.Unlink("AE.BAT")), 70);
  EXPECT_TRUE(fs::exists("AE.BAT"));
}

TEST_F(OnWindowsDisk, SameFileIsTheSameVolumeAndFileNumber) {
  Write("AE.BAT", "mine");
  // The same bytes in a separate file, so a comparison of contents would wrongly call the two one
  // file. AE.BAK, made next, is a second name for AE.BAT itself.
  Write("OTHER.BAT", "mine");
  ASSERT_NE(CreateHardLinkW(L"AE.BAK", L"AE.BAT", nullptr), 0);
  EXPECT_TRUE(Done(host.SameFile("AE.BAT", "AE.BAK")));
  EXPECT_FALSE(Done(host.SameFile("AE.BAT", "OTHER.BAT")));
  EXPECT_FALSE(Done(host.SameFile("AE.BAT", "NONE.BAT")));
  const errortrap::EndState end_state;
  textfile::Files files(host, end_state);
  // The backup's target is the very file to be backed up, so it is refused with 58 and the
  // contents stay.
  EXPECT_EQ(Raised([&] { files.BackUpFile("AE.BAT", "AE.BAK"); }), 58);
  EXPECT_EQ(Read("AE.BAT"), "mine");
}

// The new file takes the name only once it is whole; unfinished, it goes and the old file
// comes back.
TEST_F(OnWindowsDisk, ARebuildIsPutInPlaceWholeOrUndone) {
  const errortrap::EndState end_state;
  textfile::Files files(host, end_state);
  // The second pass starts with the AE.BAK left by the first, so its backup also has to cope with
  // an existing target.
  for (bool finished : {true, false}) {
    Write("AE.BAT", "old");
    files.BackUpFile("AE.BAT", "AE.BAK");
    files.OpenForOutput(textfile::Slot{1}, "AE.BAT");
    files.WriteLine(textfile::Slot{1}, "CLS");
    files.CloseFile(textfile::Slot{1});
    if (finished) files.PutInPlace("AE.BAT");
    std::vector<textfile::RebuildLeft> left = files.EndRebuilds();
    EXPECT_FALSE(fs::exists("AE.BAT.new")) << finished;
    if (finished) {
      EXPECT_TRUE(left.empty());
      // "CLS", the line end and 0x1a make 6 bytes; 122 zeros fill the record to 128.
      EXPECT_EQ(Read("AE.BAT"), "CLS\r\n\x1a" + std::string(122, '\0'));
      EXPECT_EQ(Read("AE.BAK"), "old");
    } else {
      ASSERT_EQ(left.size(), 1u);
      EXPECT_EQ(left[0].kind, textfile::RebuildLeft::Kind::kAsBefore);
      EXPECT_EQ(Read("AE.BAT"), "old");
      EXPECT_FALSE(fs::exists("AE.BAK"));
    }
  }
}

TEST(WindowsErrors, MapToTheProgramsNumbers) {
  const struct {
    HostCall call;
    DWORD error;
    int code;
  } kCases[] = {
      {HostCall::kOpen, ERROR_FILE_NOT_FOUND, 53},
      {HostCall::kOpen, ERROR_PATH_NOT_FOUND, 53},
      {HostCall::kWrite, ERROR_DISK_FULL, 61},
      {HostCall::kClose, ERROR_HANDLE_DISK_FULL, 61},
      {HostCall::kSync, 1295, 61},  // ERROR_DISK_QUOTA_EXCEEDED
      {HostCall::kWrite, ERROR_WRITE_PROTECT, 70},
      {HostCall::kRename, ERROR_ACCESS_DENIED, 70},
      {HostCall::kUnlink, ERROR_SHARING_VIOLATION, 70},
      {HostCall::kOpen, ERROR_ACCESS_DENIED, 57},
      {HostCall::kRead, ERROR_NOT_READY, 71},
      {HostCall::kOpen, ERROR_INVALID_NAME, 64},
      {HostCall::kOpen, ERROR_FILENAME_EXCED_RANGE, 64},
      {HostCall::kRead, ERROR_CRC, 72},
      {HostCall::kCreate, ERROR_FILE_EXISTS, 58},
      {HostCall::kCreate, ERROR_ALREADY_EXISTS, 58},
      {HostCall::kCreate, ERROR_ACCESS_DENIED, 70},
      {HostCall::kCreate, ERROR_WRITE_PROTECT, 70},
      {HostCall::kCreate, ERROR_NOT_READY, 71},
      {HostCall::kCreate, ERROR_INVALID_NAME, 64},
      {HostCall::kCreate, ERROR_CANNOT_MAKE, 67},
  };
  // The number depends on the call as well as the error: ERROR_ACCESS_DENIED gives 57 for an open
  // but 70 for a create or a rename. The error is first reduced to a fault kind, then NumberFor
  // joins that with the call.
  for (const auto& c : kCases) {
    EXPECT_EQ(textfile::NumberFor(c.call, platform::FaultOfWindowsError(c.error).kind).value,
              c.code)
        << c.error;
  }
}

}  // namespace
