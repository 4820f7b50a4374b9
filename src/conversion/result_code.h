#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

// The outcome of one conversion job. The numbers are what result texts, run logs and the
// command line's JSON show, so they never change; code that decides something names them.
using ResultCode = std::int32_t;

namespace result_code {

inline constexpr ResultCode kConverted = 0;
// Set by the caller, not the job: the user cancelled the batch at the overwrite prompt.
inline constexpr ResultCode kCancelledAtPrompt = 10;
// A pass saw the stop request.
inline constexpr ResultCode kStopped = 11;
// Only the target test ran, and the target exists.
inline constexpr ResultCode kTargetExists = 12;

// Codes from here on are about the source's content or the target's writing: failures that a
// line of the source may explain.
inline constexpr ResultCode kFirstFileFailure = 20;

inline constexpr ResultCode kSourceOpenFailed = 50;
inline constexpr ResultCode kSourceReadFailed = 51;
inline constexpr ResultCode kSourceCloseFailed = 52;
inline constexpr ResultCode kSourceTooShort = 55;  // fewer than 3 lines

inline constexpr ResultCode kTargetCreateFailed = 60;
inline constexpr ResultCode kHeadWriteFailed = 62;
inline constexpr ResultCode kExtentsPatchFailed = 64;
inline constexpr ResultCode kEndWriteFailed = 66;
inline constexpr ResultCode kTargetCloseFailed = 67;
inline constexpr ResultCode kTargetFolderFailed = 70;

inline constexpr ResultCode kLineWriteFailed = 80;
inline constexpr ResultCode kCircleWriteFailed = 81;
inline constexpr ResultCode kFullCirclePolylineWriteFailed = 82;
inline constexpr ResultCode kArcPolylineWriteFailed = 83;
inline constexpr ResultCode kPointWriteFailed = 84;
inline constexpr ResultCode kEntitiesStartWriteFailed = 85;
inline constexpr ResultCode kLayerEntryWriteFailed = 86;

}  // namespace result_code

// A gated phase of the job runs only while nothing worse than a cancel has been recorded.
inline bool PhaseMayRun(ResultCode code) { return code <= result_code::kCancelledAtPrompt; }

// A failed job, whose target is removed (unless in debug mode): every code from the cancel on.
inline bool IsFailedJob(ResultCode code) { return code >= result_code::kCancelledAtPrompt; }

// The result text of a file failure shows the source line read last.
inline bool ShowsLastSourceLine(ResultCode code) { return code >= result_code::kFirstFileFailure; }

// The message line of a result text; codes that no phase sets share their range's message.
const char* ResultMessage(ResultCode code);

// The multi-line result text of a job: its code, source and target, the code's message, and for
// a file failure the source line read last. Every line ends in CR LF.
std::string StatusText(ResultCode code, std::string_view source, std::string_view target,
                       std::string_view last_source_line);

}  // namespace korvane
