#include "dialogue/batch_review.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "support/dialogue_fixture.h"
#include "support/dialogue_texts.h"
#include "support/dos_text.h"
#include "support/raised.h"

namespace {

using testing_support::DosLines;
using testing_support::kBanner;
using testing_support::kNoOldVersion;
using testing_support::kNormalEnd;
using testing_support::kReviewQuestion;
using testing_support::kRule;
using testing_support::kSetUp;
using testing_support::Shown;
using testing_support::WrittenFile;

class BatchReview : public testing_support::DialogueFixture {};

const std::string kOld = DosLines({"PROMPT $N$G", "PATH C:\\DOS"}) + "\x1a";

TEST_F(BatchReview, ShowsTheFileInItsColours) {
  host.Seed("AE.BAT", kOld);
  EXPECT_EQ(Run({"y"}), 0);
  // From the heading on, each row whole in one colour: the heading, the lines between the
  // rules, then the question.
  const struct {
    std::string text;
    char attribute;
  } kRows[] = {
      {"The following information was found in the old version of", '\x02'},
      {"the AUTOEXEC file 'AE.BAT':", '\x02'},
      {kRule, '\x82'},  // green, blinking
      {"PROMPT $N$G", '\x0e'},
      {"PATH C:\\DOS", '\x0e'},
      {kRule, '\x82'},
  };
  const std::size_t first = front_end.RowIndex(kRows[0].text);
  ASSERT_LT(first + std::size(kRows), front_end.rows.size()) << front_end.transcript;
  for (std::size_t at = 0; at < std::size(kRows); ++at) {
    const auto& row = front_end.rows[first + at];
    EXPECT_EQ(row.text, kRows[at].text);
    EXPECT_EQ(row.attributes, std::string(row.text.size(), kRows[at].attribute)) << row.text;
  }
  const auto& question = front_end.rows[first + std::size(kRows)];
  EXPECT_EQ(question.text, kReviewQuestion + "yes");
  EXPECT_EQ(question.attributes,
            std::string(kReviewQuestion.size(), '\x02') + std::string(3, '\x0e'));
  EXPECT_EQ(host.Bytes("AE.BAT"), kOld);
}

TEST_F(BatchReview, FileVanishedBeforeTheAnswerContinuesAsMissing) {
  host.Seed("AE.BAT", kOld);
  host.Seed("DIVURAZ.OPT", DosLines({"0"}));
  keys.hook_at = 1;  // while the question waits, the name goes; the open file stays readable
  keys.hook = [this] { testing_support::Done(host.Unlink("AE.BAT")); };
  EXPECT_EQ(Run({"n"}), 0);
  EXPECT_EQ(front_end.transcript, kBanner + Shown({"PROMPT $N$G", "PATH C:\\DOS"}) +
                                      kReviewQuestion + "no\n" + kNoOldVersion + kSetUp +
                                      kNormalEnd);
  EXPECT_EQ(host.Bytes("AE.BAT"), WrittenFile({"ECHO OFF", "CLS"}));
  EXPECT_FALSE(host.Exists("AE.BAK"));
}

// When the file cannot be kept as AE.BAK it stays as it is, and the step that tried reports
// why: 2520 for a file declined with N, 2180 for one whose text ends at once but that holds
// data behind that end.
TEST_F(BatchReview, NoBackupPossibleKeepsTheFile) {
  const struct {
    std::string_view what;
    std::function<void(testing_support::FakeHostFile&)> arrange;
    int code;
  } kCases[] = {
      {"a protected backup",
       [](auto& h) { h.Seed("AE.BAK", "kept by the user", /*protect=*/true); }, 70},
      {"a refused rename", [](auto& h) { h.FailNext(textfile::HostCall::kRename, EACCES); }, 70},
      {"a directory of that name",
       [](auto& h) { h.SeedSpecial("AE.BAK", textfile::Special::kDirectory); }, 64},
      {"a FIFO of that name", [](auto& h) { h.SeedSpecial("AE.BAK", textfile::Special::kFifo); },
       68},
      // Renamed over itself, the file would be under no name of its own.
      {"AE.BAK a second name of AE.BAT", [](auto& h) { h.Link("AE.BAK", "AE.BAT"); }, 58},
  };
  const struct {
    std::string_view what;
    std::string file;
    std::vector<std::string> keys;
    int step;
  } kRoads[] = {
      {"declined", kOld, {"n"}, 2520},
      {"data behind a leading 26", "\x1a" + DosLines({"PATH C:\\DOS"}), {}, 2180},
  };
  for (const auto& road : kRoads) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(std::string(road.what) + ", " + std::string(c.what));
      host.Reset();
      front_end.transcript.clear();
      host.Seed("AE.BAT", road.file);
      host.Seed("DIVURAZ.OPT", DosLines({"0"}));
      c.arrange(host);
      EXPECT_EQ(Run(road.keys), 1);
      EXPECT_EQ(host.Bytes("AE.BAT"), road.file);
      EXPECT_NE(front_end.transcript.find(testing_support::ErrorReport(c.code, road.step)),
                std::string::npos)
          << front_end.transcript;
      EXPECT_TRUE(host.OpenNames().empty());
      // Nothing was set aside or begun, and the end says so: the backup was tried.
      EXPECT_EQ(ended.unfinished_rebuild, "morvantic: AE.BAT is as it was before this run\n");
    }
  }
}

// "Y" finds the file gone: the road of a missing file, so success comes only with a new one.
TEST_F(BatchReview, YesForAFileThatIsGoneLeadsToTheQuestionnaire) {
  host.Seed("AE.BAT", kOld);
  host.Seed("DIVURAZ.OPT", DosLines({"0"}));
  keys.hook_at = 1;
  keys.hook = [this] { testing_support::Done(host.Unlink("AE.BAT")); };
  EXPECT_EQ(Run({"y"}), 0);
  EXPECT_EQ(front_end.transcript, kBanner + Shown({"PROMPT $N$G", "PATH C:\\DOS"}) +
                                      kReviewQuestion + "yes\n" + kNoOldVersion + kSetUp +
                                      kNormalEnd);
  EXPECT_EQ(host.Bytes("AE.BAT"), WrittenFile({"ECHO OFF", "CLS"}));
  EXPECT_TRUE(host.OpenNames().empty());
}

}  // namespace
