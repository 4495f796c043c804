/*
 * Checks slot-based text files on a fake host that logs calls and fails them on demand. Text goes
 * out in records of 128 bytes through one buffer per slot, and the number an operation raises is
 * compared with the expected one, 0 standing for none. An output file grows under a second name:
 * OpenForOutput begins it, CloseFile makes it whole, PutInPlace renames it over the old file, and
 * EndRebuilds undoes and tells what never got that far. The fixture shares one host with the Files
 * object under test; table-driven tests that need a clean start replace that object first and then
 * empty the host.
 */
#include "textfile/slots.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "errortrap/end_request.h"
#include "support/fake_host_file.h"
#include "support/raised.h"
#include "textfile/line_reader.h"

namespace {

using testing_support::FakeHostFile;
using testing_support::LoggedCall;
using testing_support::Raised;
using textfile::HostCall;
using textfile::Slot;

constexpr Slot kBatch{1};
constexpr Slot kOptions{2};
// Hex 1A is 26. Reading treats the text as over at this byte, whatever bytes come after it.
const std::string kEnd = "\x1A";
const std::string kNew = "AE.BAT.new";  // where the new version is written until it is whole

// The zero bytes that bring a last record up to 128. Example: 15 bytes of text and the byte 26
// make 16, so the filler is 112.
std::string Filler(std::size_t count) { return std::string(count, '\0'); }

class Files : public ::testing::Test {
 protected:
  // The files are closed before the misuse list is looked at, so a wrong host call made by the
  // closing itself also fails the test. Raised takes up an error from that close, which would
  // otherwise end the teardown before the check. The call to front() is evaluated only when the
  // expectation fails, so an empty list is not touched.
  void TearDown() override {
    Raised([&] { files().CloseAllFiles(); });
    EXPECT_TRUE(host.misuse.empty()) << host.misuse.front();
  }

  textfile::Files& files() { return *files_; }
  // Files afresh on the host as it is now, what the earlier ones left open given up.
  void Renew() {
    files_.reset();
    files_.emplace(host, end_state);
  }

  // The order of these members matters: files_ is built from the two above it, and members are
  // destroyed in reverse, so it goes while the host it works on still exists.
  FakeHostFile host;
  errortrap::EndState end_state;
  std::optional<textfile::Files> files_{std::in_place, host, end_state};
};

TEST_F(Files, WritesWholeRecordsEndingInTheByte26) {
  files().OpenForOutput(kBatch, "AE.BAT");
  files().WriteLine(kBatch, "ECHO OFF");
  files().WriteLine(kBatch, "CLS");
  files().CloseFile(kBatch);
  files().PutInPlace("AE.BAT");
  EXPECT_EQ(host.Bytes("AE.BAT"), "ECHO OFF\r\nCLS\r\n" + kEnd + Filler(112));
  // The order is what keeps a reader of AE.BAT from meeting half a file: the bytes are written,
  // synced and closed under the second name before the rename gives them the real one, and the
  // directory is synced last so that the rename itself lasts. The 3 is the number the host gives
  // the first file opened.
  EXPECT_EQ(host.log, (std::vector<LoggedCall>{{HostCall::kLook, "AE.BAT"},
                                               {HostCall::kLook, kNew},
                                               {HostCall::kCreate, kNew, 3},
                                               {HostCall::kWrite, kNew, 3, 0},
                                               {HostCall::kSync, kNew, 3},
                                               {HostCall::kClose, kNew, 3},
                                               {HostCall::kRename, kNew, 0, {}, 0, "AE.BAT"},
                                               {HostCall::kSyncDirectory, "AE.BAT"}}));
  EXPECT_EQ(host.Names(), (std::vector<std::string>{"AE.BAT"}));

  files().OpenForInput(kBatch, "AE.BAT");
  EXPECT_EQ(textfile::ReadLine(files(), kBatch), "ECHO OFF");
  EXPECT_EQ(textfile::ReadLine(files(), kBatch), "CLS");
  EXPECT_TRUE(files().AtEnd(kBatch));
}

TEST_F(Files, AFileClosedWithoutLinesIsOneRecordStartingWith26) {
  files().OpenForOutput(kBatch, "AE.BAT");
  files().CloseFile(kBatch);
  // Closing puts the byte 26 even into an empty buffer, so the file is never left at zero bytes: 1
  // + 127 = 128.
  EXPECT_EQ(host.Bytes(kNew), kEnd + Filler(127));
  files().OpenForInput(kBatch, kNew);
  EXPECT_TRUE(files().AtEnd(kBatch));
}

TEST_F(Files, AFullRecordIsWrittenOnlyWhenAFurtherByteFollows) {
  // 126 + 2 = 128, the exact size at which writing too early or too late would show.
  const std::string exact(126, 'x');  // with CR LF, exactly one record
  files().OpenForOutput(kBatch, "AE.BAT");
  files().WriteLine(kBatch, exact);
  // The buffer is full here, but a full buffer alone does not cause a write; it waits for the next
  // byte, from a line or from the close.
  EXPECT_TRUE(host.CallsOf(HostCall::kWrite).empty());
  // The CR of this empty line is the further byte: it finds no room, so the first record goes out
  // and CR LF starts the second.
  files().WriteLine(kBatch, "");
  EXPECT_EQ(host.CallsOf(HostCall::kWrite),
            (std::vector<LoggedCall>{{HostCall::kWrite, kNew, 3, 0}}));
  EXPECT_EQ(host.Bytes(kNew), exact + "\r\n");
  files().CloseFile(kBatch);
  // The second record holds CR, LF and the byte 26, which leaves 128 - 3 = 125 bytes of filler.
  EXPECT_EQ(host.Bytes(kNew), exact + "\r\n\r\n" + kEnd + Filler(125));

  // The byte 26 alone may be the byte that follows: it then fills a record of its own.
  files().OpenForOutput(kBatch, "AE.BAT");
  files().WriteLine(kBatch, exact);
  files().CloseFile(kBatch);
  EXPECT_EQ(host.Bytes(kNew), exact + "\r\n" + kEnd + Filler(127));
}

TEST_F(Files, WriteLineKeepsEveryByte) {
  // The length has to be given, because the text starts with a zero byte and a constructor taking
  // just the literal would stop there and give an empty string. The seven bytes are 0, 26, CR, LF,
  // 255, a comma and a quote: the ones a writer might be tempted to drop, quote or treat as an
  // end. With CR LF and the closing 26 they make 10, hence 118 bytes of filler.
  const std::string bytes("\0\x1A\r\n\xFF,\"", 7);
  files().OpenForOutput(kBatch, "AE.BAT");
  files().WriteLine(kBatch, bytes);
  files().CloseFile(kBatch);
  EXPECT_EQ(host.Bytes(kNew), bytes + "\r\n" + kEnd + Filler(118));
}

TEST_F(Files, AnEmptyFileOrALeading26IsAtItsEndAtOnce) {
  for (const std::string& bytes : {std::string(), kEnd + "more text"}) {
    host.Seed("AE.BAT", bytes);
    files().OpenForInput(kBatch, "AE.BAT");
    EXPECT_TRUE(files().AtEnd(kBatch)) << bytes.size();
    // Reading at the end raises 62 and does not step over the byte 26, so the text behind it in
    // the second case never comes out as a line.
    EXPECT_EQ(Raised([&] { textfile::ReadLine(files(), kBatch); }), 62);
    EXPECT_TRUE(files().AtEnd(kBatch));  // the end state is for good
    files().CloseFile(kBatch);
  }
}

// One slot is open for input, one for output and slot 3 is free, so each kind of misuse has a
// target. The numbers follow the cause: 52 for a slot outside 1 to 127 or one not open, 53 for a
// missing file, 54 for the wrong direction, 55 for a slot or file already in use, and 62 for
// reading items or lines from an output file. The checks after the table show that the refused
// calls changed nothing.
TEST_F(Files, SlotErrorsLeaveEverythingAsItWas) {
  host.Seed("IN.TXT", "line\r\n");
  files().OpenForInput(kOptions, "IN.TXT");
  files().OpenForOutput(kBatch, "AE.BAT");
  const Slot kFree{3};
  const struct {
    std::string_view what;
    std::function<void()> operation;
    int code;
  } kCases[] = {
      {"input on slot 0", [&] { files().OpenForInput(Slot{0}, "IN.TXT"); }, 52},
      {"output on slot 128", [&] { files().OpenForOutput(Slot{128}, "X"); }, 52},
      {"write to slot -1", [&] { files().WriteLine(Slot{-1}, "x"); }, 52},
      {"end of slot 200", [&] { files().AtEnd(Slot{200}); }, 52},
      {"line from slot 0", [&] { textfile::ReadLine(files(), Slot{0}); }, 52},
      {"item from slot 128", [&] { textfile::ReadStringItem(files(), Slot{128}); }, 52},
      {"write to a free slot", [&] { files().WriteLine(kFree, "x"); }, 52},
      {"end of a free slot", [&] { files().AtEnd(kFree); }, 52},
      {"line from a free slot", [&] { textfile::ReadLine(files(), kFree); }, 52},
      {"integer from a free slot", [&] { textfile::ReadIntegerItem(files(), kFree); }, 52},
      {"input on a slot in use", [&] { files().OpenForInput(kBatch, "IN.TXT"); }, 55},
      {"output on a slot in use", [&] { files().OpenForOutput(kOptions, "NEW.TXT"); }, 55},
      {"output of a file open for input", [&] { files().OpenForOutput(kFree, "IN.TXT"); }, 55},
      {"output of a file open for output", [&] { files().OpenForOutput(kFree, "AE.BAT"); }, 55},
      {"input of a missing file", [&] { files().OpenForInput(kFree, "NONE.TXT"); }, 53},
      {"end of an output file", [&] { files().AtEnd(kBatch); }, 54},
      {"write to an input file", [&] { files().WriteLine(kOptions, "x"); }, 54},
      {"line from an output file", [&] { textfile::ReadLine(files(), kBatch); }, 62},
      {"item from an output file", [&] { textfile::ReadIntegerItem(files(), kBatch); }, 62},
      {"delete of a missing file", [&] { files().DeleteFile("NONE.TXT"); }, 53},
      {"delete of an open file", [&] { files().DeleteFile("IN.TXT"); }, 55},
  };
  for (const auto& c : kCases) EXPECT_EQ(Raised(c.operation), c.code) << c.what;

  // Closing is more lenient than the other operations: slot 0 and a free slot raise nothing, where
  // writing to them raises 52.
  EXPECT_EQ(Raised([&] { files().CloseFile(Slot{0}); }), 0);
  EXPECT_EQ(Raised([&] { files().CloseFile(Slot{3}); }), 0);
  // The first line is still there to read, so none of the refused calls moved the input slot on.
  EXPECT_EQ(textfile::ReadLine(files(), kOptions), "line");
  EXPECT_FALSE(host.Exists("NONE.TXT"));
  EXPECT_TRUE(host.Exists("IN.TXT"));
  // Just the two files opened at the start remain, the output one under its second name. A refused
  // open that left a host file behind would show here.
  EXPECT_EQ(host.OpenNames(), (std::vector<std::string>{"IN.TXT", kNew}));
}

TEST_F(Files, OneFileReadsOnTwoSlotsEachOnItsOwn) {
  host.Seed("IN.TXT", "one\r\ntwo\r\n" + kEnd);
  files().OpenForInput(kBatch, "IN.TXT");
  files().OpenForInput(kOptions, "IN.TXT");
  // Each slot has its own buffer and position on the shared file: reading this one to its end must
  // leave the other at the first line.
  EXPECT_EQ(textfile::ReadLine(files(), kBatch), "one");
  EXPECT_EQ(textfile::ReadLine(files(), kBatch), "two");
  EXPECT_EQ(textfile::ReadLine(files(), kOptions), "one");
  EXPECT_TRUE(files().AtEnd(kBatch));
  EXPECT_FALSE(files().AtEnd(kOptions));
}

// The new version starts empty beside the old file, which keeps its name until the new one is
// whole; an unfinished file left by a killed run is removed first.
TEST_F(Files, OpeningForOutputStartsAfreshBesideTheOldFile) {
  // 300 bytes is more than the 128 of the new file, so a tail of the old text left behind by the
  // replacement would show in the comparison.
  const std::string old(300, 'o');
  host.Seed("AE.BAT", old);
  host.Seed(kNew, "left by a killed run");
  files().OpenForOutput(kBatch, "AE.BAT");
  EXPECT_EQ(host.Bytes(kNew), "");
  files().CloseFile(kBatch);
  // Closing makes the new version whole but does not touch the old file; the exchange waits for
  // PutInPlace.
  EXPECT_EQ(host.Bytes("AE.BAT"), old);
  EXPECT_EQ(Raised([&] { files().PutInPlace("AE.BAT"); }), 0);
  EXPECT_EQ(host.Bytes("AE.BAT"), kEnd + Filler(127));
  EXPECT_FALSE(host.Exists(kNew));
}

// Deleting a protected file raises nothing and leaves it there, so a caller learns of it only when
// creating the file raises 67. Neither operation gets as far as an unlink on the host.
TEST_F(Files, AProtectedFileStaysAndCannotBeCreatedAgain) {
  host.Seed("AE.BAT", "old\r\n", true);
  EXPECT_EQ(Raised([&] { files().DeleteFile("AE.BAT"); }), 0);
  EXPECT_EQ(host.Bytes("AE.BAT"), "old\r\n");
  EXPECT_EQ(Raised([&] { files().OpenForOutput(kBatch, "AE.BAT"); }), 67);
  EXPECT_EQ(host.Bytes("AE.BAT"), "old\r\n");
  EXPECT_TRUE(host.CallsOf(HostCall::kUnlink).empty());
  EXPECT_EQ(Raised([&] { files().WriteLine(kBatch, "x"); }), 52);  // the slot stayed free
}

TEST_F(Files, DeleteFileRemovesAClosedFile) {
  host.Seed("AE.BAT", "old\r\n");
  files().DeleteFile("AE.BAT");
  EXPECT_FALSE(host.Exists("AE.BAT"));
}

TEST_F(Files, CloseAllFilesClosesTheMostRecentFirst) {
  // Files get host numbers 3, 4 and 5 in the order they are opened. The slots 5, 127 and 1 are
  // picked so that no order by slot gives the expected result: rising slots would close 5, 3, 4
  // and falling ones 4, 3, 5, while the most recent first gives 5, 4, 3.
  host.Seed("A.TXT", "a");
  files().OpenForInput(Slot{5}, "A.TXT");
  files().OpenForOutput(Slot{127}, "B.TXT");
  files().OpenForInput(Slot{1}, "A.TXT");
  files().CloseAllFiles();
  EXPECT_EQ(host.CallsOf(HostCall::kClose),
            (std::vector<LoggedCall>{{HostCall::kClose, "A.TXT", 5},
                                     {HostCall::kClose, "B.TXT.new", 4},
                                     {HostCall::kClose, "A.TXT", 3}}));
  EXPECT_TRUE(host.OpenNames().empty());
  // An output file closed this way is finished like one closed by CloseFile, with its byte 26 and
  // filler.
  EXPECT_EQ(host.Bytes("B.TXT.new"), kEnd + Filler(127));
}

// A protected file is left alone without an error, but a protected backup raises 70, since the old
// contents could not be kept under that name. In the last case the missing file raises 53 and the
// older backup survives, so a failed call does not cost the user the copy already there.
TEST_F(Files, BackUpFileKeepsTheOldFileUnderTheBackupName) {
  const struct {
    std::string_view what;
    bool file;
    bool file_protected;
    bool backup;
    bool backup_protected;
    int code;
    std::string_view after_file;    // "" when gone
    std::string_view after_backup;  // "" when none
  } kCases[] = {
      {"renamed", true, false, false, false, 0, "", "new"},
      {"an older backup replaced", true, false, true, false, 0, "", "new"},
      {"a protected file stays", true, true, true, false, 0, "new", "old"},
      {"a protected backup: both kept", true, false, true, true, 70, "new", "old"},
      {"no such file", false, false, true, false, 53, "", "old"},
  };
  for (const auto& c : kCases) {
    // The old Files object goes before the host is emptied, so that it cannot act on files the
    // host no longer knows.
    Renew();
    host.Reset();
    if (c.file) host.Seed("AE.BAT", "new", c.file_protected);
    if (c.backup) host.Seed("AE.BAK", "old", c.backup_protected);
    EXPECT_EQ(Raised([&] { files().BackUpFile("AE.BAT", "AE.BAK"); }), c.code) << c.what;
    EXPECT_EQ(host.Bytes("AE.BAT"), c.after_file) << c.what;
    // A missing file and an empty one both give "" as their bytes; this check tells them apart.
    EXPECT_EQ(host.Exists("AE.BAT"), !c.after_file.empty()) << c.what;
    EXPECT_EQ(host.Bytes("AE.BAK"), c.after_backup) << c.what;
  }
}

TEST_F(Files, BackUpFileRefusesAnOpenFile) {
  host.Seed("AE.BAT", "new");
  host.Seed("AE.BAK", "old");
  files().OpenForInput(kBatch, "AE.BAT");
  EXPECT_EQ(Raised([&] { files().BackUpFile("AE.BAT", "AE.BAK"); }), 55);
  // With the first name closed again, the next 55 can come only from the backup name being open.
  files().CloseFile(kBatch);
  files().OpenForInput(kOptions, "AE.BAK");
  EXPECT_EQ(Raised([&] { files().BackUpFile("AE.BAT", "AE.BAK"); }), 55);
  EXPECT_EQ(host.Bytes("AE.BAT"), "new");
  EXPECT_EQ(host.Bytes("AE.BAK"), "old");
}

// Renamed over itself the file would end under no name of its own: a link either way or a
// second name of the same file is refused, and both names stay.
TEST_F(Files, BackUpFileRefusesTheSameFileUnderBothNames) {
  host.Seed("AE.BAT", "mine");
  host.Link("AE.BAK", "AE.BAT");
  EXPECT_EQ(Raised([&] { files().BackUpFile("AE.BAT", "AE.BAK"); }), 58);
  EXPECT_EQ(host.Bytes("AE.BAT"), "mine");
  EXPECT_EQ(host.Bytes("AE.BAK"), "mine");
  // Nothing was set aside, and the end, which renames nothing back, tells it so.
  std::vector<textfile::RebuildLeft> left = files().EndRebuilds();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].kind, textfile::RebuildLeft::Kind::kAsBefore);
  EXPECT_TRUE(host.CallsOf(HostCall::kRename).empty());
}

TEST_F(Files, DataPastTheEndOfTheTextIsFound) {
  // Zero bytes and further bytes 26 count as filler, anything else as data. The last case puts the
  // x at offset 1 + 200 = 201, in the second record, so looking through the record already in the
  // buffer would not find it.
  const struct {
    std::string_view what;
    std::string bytes;
    bool holds_data;
  } kCases[] = {
      {"no bytes", "", false},
      {"the byte 26 alone", kEnd, false},
      {"26 and filler over two records", kEnd + Filler(200) + kEnd + Filler(60), false},
      {"text right behind the 26", kEnd + "PATH C:\\DOS\r\n", true},
      {"a byte in the second record", kEnd + Filler(200) + "x", true},
  };
  for (const auto& c : kCases) {
    host.Seed("AE.BAT", c.bytes);
    files().OpenForInput(kBatch, "AE.BAT");
    ASSERT_TRUE(files().AtEnd(kBatch)) << c.what;
    EXPECT_EQ(files().HoldsDataPastEnd(kBatch), c.holds_data) << c.what;
    // Searching the later records must not reopen the slot for reading: it stays at its end even
    // where data was found.
    EXPECT_TRUE(files().AtEnd(kBatch)) << c.what;
    files().CloseFile(kBatch);
  }
}

// Whatever the end finds of a rebuild not put in place: the new version goes, the old file
// comes back under its name when the run set it aside, and a failure to do so is told.
TEST_F(Files, TheEndUndoesEveryRebuildNotPutInPlace) {
  using Kind = textfile::RebuildLeft::Kind;
  const struct {
    std::string_view what;
    bool set_aside;
    std::function<void(FakeHostFile&)> meanwhile;
    Kind kind;
    std::string_view after_file;  // "" when there is none
  } kCases[] = {
      {"set aside, then begun", true, nullptr, Kind::kAsBefore, "old"},
      {"begun only", false, nullptr, Kind::kNoneWritten, ""},
      {"the rename back refused", true, [](FakeHostFile& h) { h.FailNext(HostCall::kRename, EIO); },
       Kind::kStillAside, ""},
      {"a new file took the name meanwhile", true,
       [](FakeHostFile& h) { h.Seed("AE.BAT", "theirs"); }, Kind::kStillAside, "theirs"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Renew();
    host.Reset();
    // Without this step there was no old file at all, so the end has nothing to bring back and
    // tells kNoneWritten.
    if (c.set_aside) {
      host.Seed("AE.BAT", "old");
      files().BackUpFile("AE.BAT", "AE.BAK");
    }
    files().OpenForOutput(kBatch, "AE.BAT");
    files().WriteLine(kBatch, "ECHO OFF");
    files().CloseAllFiles();
    // This runs after BackUpFile has done its own rename, so the injected failure meets the rename
    // back made by EndRebuilds.
    if (c.meanwhile) c.meanwhile(host);
    std::vector<textfile::RebuildLeft> left = files().EndRebuilds();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].kind, c.kind);
    // A reason is given just where the old file could not be brought back; the other two outcomes
    // here are no failures.
    EXPECT_EQ(left[0].why.has_value(), c.kind == Kind::kStillAside);
    EXPECT_FALSE(host.Exists(kNew));
    // A file that took the name in the meantime keeps its contents: the end does not rename the
    // old one over it.
    EXPECT_EQ(host.Bytes("AE.BAT"), c.after_file);
    if (c.kind == Kind::kStillAside) {
      // Whatever stopped the rename back, the old contents are still to be had under the backup
      // name.
      EXPECT_EQ(host.Bytes("AE.BAK"), "old");
    }
    EXPECT_TRUE(files().EndRebuilds().empty());  // told once
  }
}

TEST_F(Files, APutInPlaceWhoseDirectoryCannotBeSyncedStands) {
  host.Seed("AE.BAT", "old");
  files().OpenForOutput(kBatch, "AE.BAT");
  // The slot is still open, so the last record and its byte 26 are not written yet; putting the
  // file in place now would replace a whole file with an unfinished one.
  EXPECT_EQ(Raised([&] { files().PutInPlace("AE.BAT"); }), 55);  // not yet whole
  files().CloseFile(kBatch);
  // The directory is synced after the rename, so when this fails AE.BAT is already the new
  // version. PutInPlace therefore raises nothing, and the failure is told later by EndRebuilds as
  // kUnsynced.
  host.FailNext(HostCall::kSyncDirectory, EIO);
  EXPECT_EQ(Raised([&] { files().PutInPlace("AE.BAT"); }), 0);
  EXPECT_EQ(host.Bytes("AE.BAT"), kEnd + Filler(127));
  std::vector<textfile::RebuildLeft> left = files().EndRebuilds();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].kind, textfile::RebuildLeft::Kind::kUnsynced);
  ASSERT_TRUE(left[0].why);
  EXPECT_EQ(left[0].why->doing, "cannot sync the directory entry of AE.BAT");
  // Telling of the failed sync does not undo the exchange, unlike a rebuild that was never put in
  // place.
  EXPECT_EQ(host.Bytes("AE.BAT"), kEnd + Filler(127));
}

// No memory while a file is opened is 7, and nothing is left open or half made.
TEST_F(Files, NoMemoryWhileOpeningIsSevenAndLeavesTheSlotFree) {
  host.Seed("IN.TXT", "x");
  const struct {
    std::string_view what;
    HostCall call;
    std::function<void()> open;
  } kCases[] = {
      {"input", HostCall::kOpen, [&] { files().OpenForInput(kBatch, "IN.TXT"); }},
      {"output", HostCall::kCreate, [&] { files().OpenForOutput(kBatch, "AE.BAT"); }},
  };
  for (const auto& c : kCases) {
    // The exception comes out of the host's own open or create, the point where a slot could be
    // left half taken. The 52 below shows it is free again.
    host.ThrowNext(c.call, std::make_exception_ptr(std::bad_alloc()));
    EXPECT_EQ(Raised(c.open), 7) << c.what;
    EXPECT_TRUE(host.OpenNames().empty()) << c.what;
    EXPECT_EQ(Raised([&] { files().WriteLine(kBatch, "x"); }), 52) << c.what;
  }
}

// A full disk closes the file at once: the records written before stay, the buffer is lost,
// and the slot is free.
TEST_F(Files, DiskFullAtWriteLineClosesTheFileAtOnce) {
  files().OpenForOutput(kBatch, "AE.BAT");
  files().WriteLine(kBatch, std::string(126, 'a'));  // record 0, not yet written
  files().WriteLine(kBatch, std::string(126, 'b'));  // writes record 0
  host.FailNext(HostCall::kWrite, ENOSPC);
  // The buffer holds the full record of b, so the C needs that record written first, and there is
  // no space for it. The file keeps its first 128 bytes and has no byte 26.
  EXPECT_EQ(Raised([&] { files().WriteLine(kBatch, "c"); }), 61);
  EXPECT_EQ(host.Bytes(kNew), std::string(126, 'a') + "\r\n");
  EXPECT_TRUE(host.OpenNames().empty());
  EXPECT_EQ(Raised([&] { files().WriteLine(kBatch, "x"); }), 52);
  // The slot is already free, so this close does nothing; in particular it does not add an end of
  // text to the cut-off file.
  EXPECT_EQ(Raised([&] { files().CloseFile(kBatch); }), 0);
  EXPECT_EQ(host.Bytes(kNew), std::string(126, 'a') + "\r\n");
}

// A full disk, or the host's own close, ends the file at once; a drive fault while the last
// record is written or synced leaves it open, and the next close goes on from where the first
// one stopped: the file comes out whole, with one byte 26.
TEST_F(Files, FailuresAtTheCloseFreeTheSlotOrLeaveTheFileForAnotherTry) {
  const struct {
    std::string_view what;
    HostCall call;
    int err;
    int code;
    bool stays_open;
  } kCases[] = {
      {"last record, no space", HostCall::kWrite, ENOSPC, 61, false},
#ifdef EDQUOT
      {"last record, quota", HostCall::kWrite, EDQUOT, 61, false},
#endif
      {"last record, write protect", HostCall::kWrite, EROFS, 70, true},
#ifdef ENOMEDIUM
      {"last record, not ready", HostCall::kWrite, ENOMEDIUM, 71, true},
#endif
      {"last record, media", HostCall::kWrite, EIO, 72, true},
      {"sync, no space", HostCall::kSync, ENOSPC, 61, false},
      {"sync, I/O error", HostCall::kSync, EIO, 72, true},
      {"close, I/O error", HostCall::kClose, EIO, 72, false},
  };
  for (const auto& c : kCases) {
    Renew();
    host.Reset();
    files().OpenForOutput(kBatch, "AE.BAT");
    files().WriteLine(kBatch, "ECHO OFF");
    host.FailNext(c.call, c.err);
    EXPECT_EQ(Raised([&] { files().CloseFile(kBatch); }), c.code) << c.what;
    EXPECT_EQ(host.OpenNames().empty(), !c.stays_open) << c.what;
    // This raises nothing in either case: it finishes a file left open, or finds a slot already
    // free.
    EXPECT_EQ(Raised([&] { files().CloseFile(kBatch); }), 0) << c.what;
    EXPECT_TRUE(host.OpenNames().empty()) << c.what;
    EXPECT_EQ(Raised([&] { files().WriteLine(kBatch, "x"); }), 52) << c.what;
    if (c.stays_open) {
      EXPECT_EQ(host.Bytes(kNew), "ECHO OFF\r\n" + kEnd + Filler(117)) << c.what;
      // The retry repeats only the step that failed. After a failed write the log holds two
      // writes, the failed one and its repeat; after a failed sync the record is already out, so
      // there is one.
      EXPECT_EQ(host.CallsOf(HostCall::kWrite).size(), c.call == HostCall::kWrite ? 2u : 1u)
          << c.what;
    }
    EXPECT_TRUE(host.misuse.empty()) << c.what;
  }
}

// A full buffer at the close: the drive fault meets the write of that buffer, before the byte
// 26 has a place; the retry writes it and then the record with the byte 26.
TEST_F(Files, ACloseRetriedAfterAFullBufferFailedPutsOneEndOfText) {
  files().OpenForOutput(kBatch, "AE.BAT");
  files().WriteLine(kBatch, std::string(126, 'a'));
  host.FailNext(HostCall::kWrite, EIO);
  EXPECT_EQ(Raised([&] { files().CloseFile(kBatch); }), 72);
  files().CloseFile(kBatch);
  // Two records, 256 bytes in all. Had the first try already placed its byte 26, a second one
  // would show up here.
  EXPECT_EQ(host.Bytes(kNew), std::string(126, 'a') + "\r\n" + kEnd + Filler(127));
}

TEST_F(Files, ADriveFaultAtWriteLineLeavesTheFileForTheClose) {
  files().OpenForOutput(kBatch, "AE.BAT");
  files().WriteLine(kBatch, std::string(126, 'a'));
  host.FailNext(HostCall::kWrite, EIO);
  // The line b is lost with the error: the file closed below holds the first record and the end of
  // text, with no trace of b.
  EXPECT_EQ(Raised([&] { files().WriteLine(kBatch, "b"); }), 72);
  files().CloseFile(kBatch);  // writes the record that failed, then the end
  EXPECT_EQ(host.Bytes(kNew), std::string(126, 'a') + "\r\n" + kEnd + Filler(127));
}

TEST_F(Files, DriveFaultsMapToTheirNumbers) {
  host.Seed("IN.TXT", std::string(200, 'x'));
  const auto open = [&] { files().OpenForInput(kOptions, "IN.TXT"); };
  const auto create = [&] { files().OpenForOutput(kBatch, "AE.BAT"); };
  // One host error gives different numbers by operation: a refusal (EACCES) is 57 when opening for
  // input but 70 when creating or deleting, and no space is 67 at a create where a write gives 61.
  // A busy file at a delete raises nothing. The case of the first record shows that OpenForInput
  // reads that record itself, so a read fault can come out of the open.
  const struct {
    std::string_view what;
    HostCall call;
    int err;
    std::function<void()> operation;
    int code;
  } kCases[] = {
      {"open", HostCall::kOpen, ENXIO, open, 71},
      {"first record", HostCall::kRead, EIO, open, 72},
      {"create, read-only", HostCall::kCreate, EROFS, create, 70},
#ifdef ENOMEDIUM
      {"create, no medium", HostCall::kCreate, ENOMEDIUM, create, 71},
#endif
      {"create, I/O error", HostCall::kCreate, EIO, create, 72},
      {"create refused", HostCall::kCreate, EACCES, create, 70},
      {"create lost to another", HostCall::kCreate, EEXIST, create, 58},
      {"create, no free entry", HostCall::kCreate, ENOSPC, create, 67},
      {"look before create", HostCall::kLook, EIO, create, 72},
      {"delete, read-only", HostCall::kUnlink, EROFS, [&] { files().DeleteFile("IN.TXT"); }, 70},
      {"delete refused", HostCall::kUnlink, EACCES, [&] { files().DeleteFile("IN.TXT"); }, 70},
      {"delete busy", HostCall::kUnlink, EBUSY, [&] { files().DeleteFile("IN.TXT"); }, 0},
      {"open refused", HostCall::kOpen, EACCES, open, 57},
      {"rename refused", HostCall::kRename, EPERM, [&] { files().BackUpFile("IN.TXT", "IN.BAK"); },
       70},
      {"rename", HostCall::kRename, ENODEV, [&] { files().BackUpFile("IN.TXT", "IN.BAK"); }, 71},
  };
  for (const auto& c : kCases) {
    host.FailNext(c.call, c.err);
    EXPECT_EQ(Raised(c.operation), c.code) << c.what;
    // Exactly one injected fault was met, so the number comes from it and not from a check made
    // before the host call.
    EXPECT_EQ(host.faults_fired(), 1u) << c.what;
    Renew();
    host.Reset();
    host.Seed("IN.TXT", std::string(200, 'x'));
  }
}

TEST_F(Files, AFailedReadCountsItsRecordAndLeavesTheFileOpen) {
  // Three records: 128 a, 128 b, then c with the byte 26. There is no line end before the c, so
  // the first ReadLine has to cross into the second record.
  std::string bytes = std::string(128, 'a') + std::string(128, 'b') + "c" + kEnd;
  host.Seed("IN.TXT", bytes);
  files().OpenForInput(kOptions, "IN.TXT");
  // The open has already read the record of a, so this fault meets the record of b. The a's
  // gathered so far are dropped with the error, and the next line starts at the third record.
  host.FailNext(HostCall::kRead, EIO);
  EXPECT_EQ(Raised([&] { textfile::ReadLine(files(), kOptions); }), 72);
  // The record that failed is not read again: the next record follows.
  EXPECT_EQ(textfile::ReadLine(files(), kOptions), "c");
  EXPECT_TRUE(files().AtEnd(kOptions));

  host.FailNext(HostCall::kRead, EIO);
  EXPECT_EQ(Raised([&] { files().OpenForInput(kBatch, "IN.TXT"); }), 72);
  // A fault on the first record leaves the slot open, in contrast to running out of memory at the
  // open: the file is listed twice, and opening the slot again raises 55 until it is closed.
  EXPECT_EQ(host.OpenNames(), (std::vector<std::string>{"IN.TXT", "IN.TXT"}));
  EXPECT_EQ(Raised([&] { files().OpenForInput(kBatch, "IN.TXT"); }), 55);
}

TEST_F(Files, CloseAllFilesStaysBoundedWhenEveryCloseFails) {
  for (std::int16_t slot = 1; slot <= 3; ++slot) {
    files().OpenForOutput(Slot{slot}, "F" + std::to_string(slot));
  }
  // From here on no file can get its last record written. CloseFile would leave such a file open
  // for another try, so CloseAllFiles has to give files up at some point or a caller repeating it
  // would never finish.
  host.FailEvery(HostCall::kWrite, ENXIO);
  int failures = 0;
  // The limit of 10 keeps the test itself from running on without end if a file stayed open.
  for (int pass = 0; pass < 10 && !host.OpenNames().empty(); ++pass) {
    if (Raised([&] { files().CloseAllFiles(); }) == 71) ++failures;
  }
  // One failure for each of the three files: an error is told once per file, and the file is then
  // gone.
  EXPECT_EQ(failures, 3);
  EXPECT_TRUE(host.OpenNames().empty());
}

}  // namespace
