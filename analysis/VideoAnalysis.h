#pragma once

#include <QString>

namespace kv {

struct AppContext;

// AnalyseVideoFile: reads CurrentSource with MediaInfo into the source facts
// (streams, languages, duration, bit rate, frame rate, picture size), fills
// the cut panel's times and the size list, runs the subtitle step and output
// naming, and, unless AnalyseOnly is set or the source proved unreadable
// (JobFailed), builds and starts the encoder. Detail lines go to the run log
// only when LogDetails is set.
void analyseVideoFile(AppContext& ctx);

} // namespace kv
