#include "dialogue/batch_review.h"

#include <gtest/gtest.h>

#include <string>

#include "support/dialogue_fixture.h"
#include "support/dialogue_texts.h"
#include "support/dos_text.h"

namespace {

using testing_support::DosLines;
using testing_support::kBanner;
using testing_support::kNoOldVersion;
using testing_support::kNormalEnd;
using testing_support::kReviewQuestion;
using testing_support::kSetUp;
using testing_support::Shown;
using testing_support::WrittenFile;

class BatchReview : public testing_support::DialogueFixture {};

const std::string kOld = DosLines({"PROMPT $N$G", "PATH C:\\DOS"}) + "\x1a";

TEST_F(BatchReview, ShowsTheFileInItsColours) {
  host.Seed("AE.BAT", kOld);
  EXPECT_EQ(Run({"y"}), 0);
  // Rows after the banner: two heading rows, the rule, the lines, the rule, the question.
  ASSERT_GE(front_end.rows.size(), 12u);
  auto colour_of = [this](std::size_t row) {
    const std::string& attributes = front_end.rows[row].attributes;
    EXPECT_EQ(attributes, std::string(attributes.size(), attributes[0])) << row;
    return static_cast<int>(static_cast<unsigned char>(attributes[0]));
  };
  EXPECT_EQ(colour_of(5), 0x02);
  EXPECT_EQ(colour_of(6), 0x02);
  EXPECT_EQ(colour_of(7), 0x82);  // green, blinking
  EXPECT_EQ(colour_of(8), 0x0e);
  EXPECT_EQ(colour_of(9), 0x0e);
  EXPECT_EQ(colour_of(10), 0x82);
  EXPECT_EQ(front_end.rows[11].text, kReviewQuestion + "yes");
  EXPECT_EQ(front_end.rows[11].attributes,
            std::string(kReviewQuestion.size(), '\x02') + std::string(3, '\x0e'));
  EXPECT_EQ(host.Bytes("AE.BAT"), kOld);
}

TEST_F(BatchReview, FileVanishedBeforeTheAnswerContinuesAsMissing) {
  host.Seed("AE.BAT", kOld);
  host.Seed("DIVURAZ.OPT", DosLines({"0"}));
  keys.hook_at = 1;  // while the question waits, the name goes; the open file stays readable
  keys.hook = [this] { host.Unlink("AE.BAT"); };
  EXPECT_EQ(Run({"n"}), 0);
  EXPECT_EQ(front_end.transcript, kBanner + Shown({"PROMPT $N$G", "PATH C:\\DOS"}) +
                                      kReviewQuestion + "no\n" + kNoOldVersion + kSetUp +
                                      kNormalEnd);
  EXPECT_EQ(host.Bytes("AE.BAT"), WrittenFile({"ECHO OFF", "CLS"}));
  EXPECT_FALSE(host.Exists("AE.BAK"));
}

TEST_F(BatchReview, ProtectedOlderBackupLeavesNoneMadeAndTheFileDeleted) {
  host.Seed("AE.BAT", kOld);
  host.Seed("AE.BAK", "kept by the user", /*protect=*/true);
  host.Seed("DIVURAZ.OPT", DosLines({"0"}));
  EXPECT_EQ(Run({"n"}), 0);
  EXPECT_EQ(host.Bytes("AE.BAK"), "kept by the user");
  EXPECT_EQ(host.Bytes("AE.BAT"), WrittenFile({"ECHO OFF", "CLS"}));
}

}  // namespace
