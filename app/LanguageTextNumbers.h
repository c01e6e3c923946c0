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

// "Settings": the archive password window's title.
inline constexpr int kArchiveSettingsTitle = 56;
// "Encryption", "Password": the archive password window's labels.
inline constexpr int kEncryption = 57;
inline constexpr int kPassword = 58;
// "Cancel"
inline constexpr int kCancel = 60;
// "Delete file after successful archive"
inline constexpr int kDeleteAfterArchive = 63;
// "Save Information": the media information window's save hint.
inline constexpr int kSaveInformation = 64;
// "Downloading...": the progress caption of a download.
inline constexpr int kDownloading = 65;
// "The default output folder:", followed by the folder.
inline constexpr int kOutputFolderHint = 67;
// "The default output folder: where the source file is."
inline constexpr int kOutputFolderBesideSource = 68;
// "An error occurred: Failed to download the file."
inline constexpr int kDownloadFailed = 71;
// "Not an Audio CD in the drive."
inline constexpr int kNotAnAudioCd = 79;
// "ERROR while loading …. The program abort.": a tool of the tool folder
// is missing (the encoder, the media library, the downloader, any other).
inline constexpr int kEncoderMissing = 90;
inline constexpr int kMediaLibraryMissing = 91;
inline constexpr int kDownloaderMissing = 92;
inline constexpr int kToolMissing = 93;
// "The output directory can not be CD/DVD/Blu-ray drive!"
inline constexpr int kOutputFolderOnDisc = 99;
// "This site currently not supported by Korvalin"
inline constexpr int kSiteNotSupported = 101;
// The media information window's sending part: its hint, its notice, the
// e-mail field's first text and the button.
inline constexpr int kSendInformation = 106;
inline constexpr int kUploadNotice = 107;
inline constexpr int kEmailPrompt = 108;
inline constexpr int kSend = 109;
} // namespace spanel_text

namespace general_text {
// "Get detailed information of a media file"
inline constexpr int kMediaFileInformation = 8;
} // namespace general_text

namespace vcpanel_text {
// "Set start and end time": the cut window's caption.
inline constexpr int kSetStartAndEnd = 1;
// "No file selected"
inline constexpr int kNoFileSelected = 2;
} // namespace vcpanel_text

namespace opensave_text {
// "All supported files": the description of the open dialogs' filter.
inline constexpr int kAllSupportedFiles = 2;
} // namespace opensave_text

} // namespace kv
