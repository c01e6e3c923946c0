#pragma once

namespace kv {

// Numbers of the language texts the program's steps look up, by section
// (LanguageTable::text). The captions and hints of the controls are listed
// with the form texts in Language.cpp.

namespace spanel_text {
// "Original": the first ResizeBox item (keep the source width), also
// compared with the chosen width.
inline constexpr int kOriginalSize = 9;
// "You can't edit this file, …": the cut panel is refused.
inline constexpr int kCannotCut = 88;
// "ERROR: the file is corrupt or not supported by MediaInfo."
inline constexpr int kAnalysisFailed = 94;
// "The minimum time of movie to make a sample is 120 seconds! …"
inline constexpr int kSampleTooShort = 95;
// "Program error, convert aborted!": an encoder cannot be started.
inline constexpr int kEncoderNotStarted = 96;
// "Wait...": the progress caption when a job starts.
inline constexpr int kWait = 102;
} // namespace spanel_text

namespace opensave_text {
// "All supported files": the description of the open dialogs' filter.
inline constexpr int kAllSupportedFiles = 2;
} // namespace opensave_text

} // namespace kv
