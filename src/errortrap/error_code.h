#pragma once

#include <compare>
#include <cstdint>
#include <string_view>

namespace errortrap {

/// The number of a failure, 1 to 255; 0 while none has been routed.
struct ErrorCode {
  std::uint8_t value = 0;
  auto operator<=>(const ErrorCode&) const = default;
};

/// The number of a step of the dialogue (2010 to 3180); 0 before the first step.
struct LineNumber {
  std::uint16_t value = 0;
  auto operator<=>(const LineNumber&) const = default;
};

inline constexpr ErrorCode kReturnWithoutGosub{3};
inline constexpr ErrorCode kIllegalFunctionCall{5};
inline constexpr ErrorCode kOverflow{6};
inline constexpr ErrorCode kOutOfMemory{7};
inline constexpr ErrorCode kSubscriptOutOfRange{9};
inline constexpr ErrorCode kOutOfStringSpace{14};
inline constexpr ErrorCode kNoResume{19};
inline constexpr ErrorCode kResumeWithoutError{20};
inline constexpr ErrorCode kInternalError{51};
inline constexpr ErrorCode kBadFileNumber{52};
inline constexpr ErrorCode kFileNotFound{53};
inline constexpr ErrorCode kBadFileMode{54};
inline constexpr ErrorCode kFileAlreadyOpen{55};
inline constexpr ErrorCode kDeviceIoError{57};
inline constexpr ErrorCode kFileAlreadyExists{58};
inline constexpr ErrorCode kDiskFull{61};
inline constexpr ErrorCode kInputPastEnd{62};
inline constexpr ErrorCode kBadFileName{64};
inline constexpr ErrorCode kTooManyFiles{67};
inline constexpr ErrorCode kDeviceUnavailable{68};
inline constexpr ErrorCode kDiskWriteProtect{70};
inline constexpr ErrorCode kDiskNotReady{71};
inline constexpr ErrorCode kDiskMediaError{72};

/// The message of an error number, or "Unprintable error" for a number without one.
std::string_view MessageFor(ErrorCode code);

}  // namespace errortrap
