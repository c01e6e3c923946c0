/*
 * Makes the MP3 conversion a JobKind: start runs analyseAudioFile, toolEnded runs cpATerminate.
 */
#include "audio/AudioJobKind.h"

#include "audio/AudioConversion.h"

namespace kv {

bool AudioJobKind::start(AppContext& job) {
    return analyseAudioFile(job);
}

void AudioJobKind::toolEnded(AppContext& job, int exitCode, JobOutcomeSink finished) {
    cpATerminate(job, exitCode, finished);
}

} // namespace kv
