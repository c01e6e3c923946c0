#pragma once

#include <QString>

namespace kv {

struct AppContext;

// AnalyseVideoFile: reads CurrentSource with MediaInfo into the source facts
// (streams, languages, duration, bit rate, frame rate, picture size), fills
// the cut times and the size list (shown on the job's display), runs the subtitle step and output
// naming, and, unless AnalyseOnly is set or the source proved unreadable
// (JobFailed), builds and starts the encoder. Detail lines go to the run log
// only when LogDetails is set. True when the encoder was started.
bool analyseVideoFile(AppContext& ctx);

// The reading half of analyseVideoFile, which the analysis of a disc's main
// file shares: facts, detail lines, cut panel times, subtitle step, size list
// or the unreadable-source report, and the log file written when LogDetails
// is set. Names no output and starts nothing.
void analyseVideoSource(AppContext& ctx);

// A job outside the queue (an analysis on adding, a sample on request) takes
// the panel's choices as its inputs when it starts; a queued job froze its
// own when it took its entry.
void takePanelInputs(AppContext& ctx);

// The unreadable source: message SPANEL 94, the event line when LogDetails
// is set, the size list disabled and JobFailed set.
void reportUnreadableSource(AppContext& ctx);

} // namespace kv
