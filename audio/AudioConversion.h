#pragma once

#include "jobs/JobOutcome.h"

#include <QString>

namespace kv {

struct AppContext;

// AnalyseAudioFile: reads CurrentSource's audio facts into the run log and,
// unless AnalyseOnly or JobFailed is set, converts it to MP3. A source with
// no audio stream either is refused with SPANEL 94 (JobFailed). True when
// the MP3 encoder was started.
bool analyseAudioFile(AppContext& ctx);

// BuildAndStartAudioEncoder: the bitrate from AABitrateBox, the output name,
// then the encoder. True when it was started.
bool buildAndStartAudioEncoder(AppContext& ctx);

// BuildAudioOutputName: InputPath, JobOutputFolder and OutputBase (the whole
// MP3 path: the source's name up to its first ".", then ".mp3", or a new
// "_" + six characters while that name exists), and the archive settings.
void buildAudioOutputName(AppContext& ctx);

// The MP3 encoder's arguments: the bitrate option, the source and the MP3.
QStringList lameArguments(const QString& bitrateArgs, const QString& input, const QString& output);
// The run log's line of the MP3 encoder's command line (with the leading
// blank of every plain log line).
QString lameCommandText(const QString& appFolder, const QString& bitrateArgs, const QString& input,
                        const QString& output);

// StartAudioEncoder: logs the start and the command line and starts lame
// through ctx.audioRunner; a source lame cannot read (LameDecoderArgs) is
// decoded by lib/ffmpeg into lame's standard input. When nothing could be
// started, FailureReason names the missing tool. True when it was started.
bool startAudioEncoder(AppContext& ctx);

// cpATerminate: the end of the MP3 encoder: the log, the archive when
// asked, the window back to idle, the output folder opened (the queue
// empties the list once no entry is left).
// `finished` runs when all of it is done.
void cpATerminate(AppContext& ctx, int exitCode,
                  const std::function<void(const JobOutcome&)>& finished);

} // namespace kv
