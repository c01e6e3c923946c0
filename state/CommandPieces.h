#pragma once

#include <QString>

namespace kv {

// The pieces of the video encoder's command line. Each is filled by one
// builder and joined in a fixed order by the assembly; an empty piece does
// not apply. Paths (InputPath, OutputBase, the external subtitle) are kept
// unquoted: the assembly makes each one a single argument.
struct CommandPieces {
    QString InputPath;
    QString PresetArgs;
    QString TitleArgs;
    QString ContainerExt;
    QString AnamorphicArgs;
    QString VideoEncoderArgs;
    QString VfrArgs;
    QString VerboseArgs;
    QString TuneArgs;
    QString DetelecineArgs;
    QString DecombArgs;
    QString WidthArgs; // carries over from one job to the next
    QString HeightArgs;
    QString CropArgs;
    QString FrameRateArgs;
    QString StartTimeArgs;
    QString StopTimeArgs;
    QString OutputBase;
    QString VideoBitrateArgs;
    QString AudioTrackArgs;
    QString AudioEncoderArgs;
    QString AudioBitrateArgs;
    QString MixdownArgs;
    QString SampleRateArgs;
    QString DrcArgs;
    QString GainArgs;
    QString ExternalSubArgs;
    QString ExternalSubPath; // the external subtitle file, one argument after --srt-file
    QString SubtitleBurnArgs;
    QString SubtitleTracks; // the chosen text streams, for the log
};

} // namespace kv
