#pragma once

#include <cstdint>

#include "errortrap/error_code.h"

/// Every step of the dialogue by its name, with its number: the one list of them. The table
/// of steps is written in these names, and control goes only to a name
/// (`Next::JumpTo(kCreateBatchFile)`), so a name mistyped fails to compile, and the table
/// proves, as it compiles, that every name here has its entry.
namespace dialogue {

/// A step of the dialogue by its name; its number is what a failure in it reports.
class StepName {
 public:
  explicit constexpr StepName(std::uint16_t number) : line_{number} {}

  constexpr errortrap::LineNumber line() const { return line_; }
  constexpr bool operator==(const StepName&) const = default;

 private:
  errortrap::LineNumber line_;
};

// The main flow.
inline constexpr StepName kSetUpScreen{2010};
inline constexpr StepName kShowTitle{2040};
inline constexpr StepName kShowFirstVersion{2050};
inline constexpr StepName kShowCurrentVersion{2060};
inline constexpr StepName kEndBanner{2070};
inline constexpr StepName kNameBatchFile{2080};
inline constexpr StepName kInstallFirstHandler{2110};
// The review of an existing batch file.
inline constexpr StepName kOpenOldBatchFile{2140};
inline constexpr StepName kCheckForEmptyFile{2180};
inline constexpr StepName kColorNoOldVersion{2210};
inline constexpr StepName kReportNoOldVersion{2220};
inline constexpr StepName kStartSetUpMessage{2250};
inline constexpr StepName kAnnounceQuestions{2260};
inline constexpr StepName kEndSetUpMessage{2270};
inline constexpr StepName kCreateBatchFile{2300};
inline constexpr StepName kColorFoundHeading{2340};
inline constexpr StepName kShowFoundHeading{2350};
inline constexpr StepName kShowFoundFileName{2360};
inline constexpr StepName kColorRules{2370};
inline constexpr StepName kShowTopRule{2380};
inline constexpr StepName kColorBatchLines{2390};
inline constexpr StepName kShowBatchLines{2400};
inline constexpr StepName kColorBottomRule{2410};
inline constexpr StepName kShowBottomRule{2420};
inline constexpr StepName kColorReviewQuestion{2450};
inline constexpr StepName kAskReviewQuestion{2460};
inline constexpr StepName kReviewAnswer{2470};  // the call, and what follows its return
inline constexpr StepName kKeepOrPutAside{2520};
// The questionnaire and the writer of the new batch file.
inline constexpr StepName kInstallSecondHandler{2550};
inline constexpr StepName kOpenOptions{2580};
inline constexpr StepName kStartBatchFile{2610};
inline constexpr StepName kReadOptionNames{2640};
inline constexpr StepName kStartOptionLoop{2670};
inline constexpr StepName kAskOptionQuestion{2700};
inline constexpr StepName kOptionAnswer{2710};  // the call, and what follows its return
inline constexpr StepName kReadCommandLines{2740};
inline constexpr StepName kWriteChosenLines{2780};
inline constexpr StepName kNextOption{2810};
inline constexpr StepName kFinishBatchFile{2840};
// AskYesNo, the one subroutine.
inline constexpr StepName kAskYesNo{2960};
inline constexpr StepName kCompleteYesOrNo{2990};
inline constexpr StepName kEndRejectedAnswer{3030};
inline constexpr StepName kShowHowToAnswer{3040};
inline constexpr StepName kAskForAnotherKey{3050};
inline constexpr StepName kReturnFromYesNo{3060};
// The handlers and their reports.
inline constexpr StepName kFirstHandler{3130};
inline constexpr StepName kSecondHandler{3140};
inline constexpr StepName kShowErrorHeading{3150};
inline constexpr StepName kShowErrorNumbers{3160};
inline constexpr StepName kShowErrorAdvice{3170};
inline constexpr StepName kEndAfterErrorReport{3180};

/// Every name above, for the table's proof that each has its entry.
inline constexpr StepName kNamedSteps[] = {
    kSetUpScreen,
    kShowTitle,
    kShowFirstVersion,
    kShowCurrentVersion,
    kEndBanner,
    kNameBatchFile,
    kInstallFirstHandler,
    kOpenOldBatchFile,
    kCheckForEmptyFile,
    kColorNoOldVersion,
    kReportNoOldVersion,
    kStartSetUpMessage,
    kAnnounceQuestions,
    kEndSetUpMessage,
    kCreateBatchFile,
    kColorFoundHeading,
    kShowFoundHeading,
    kShowFoundFileName,
    kColorRules,
    kShowTopRule,
    kColorBatchLines,
    kShowBatchLines,
    kColorBottomRule,
    kShowBottomRule,
    kColorReviewQuestion,
    kAskReviewQuestion,
    kReviewAnswer,
    kKeepOrPutAside,
    kInstallSecondHandler,
    kOpenOptions,
    kStartBatchFile,
    kReadOptionNames,
    kStartOptionLoop,
    kAskOptionQuestion,
    kOptionAnswer,
    kReadCommandLines,
    kWriteChosenLines,
    kNextOption,
    kFinishBatchFile,
    kAskYesNo,
    kCompleteYesOrNo,
    kEndRejectedAnswer,
    kShowHowToAnswer,
    kAskForAnotherKey,
    kReturnFromYesNo,
    kFirstHandler,
    kSecondHandler,
    kShowErrorHeading,
    kShowErrorNumbers,
    kShowErrorAdvice,
    kEndAfterErrorReport,
};

}  // namespace dialogue
