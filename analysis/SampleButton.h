#pragma once

#include <QString>

namespace kv {

struct AppContext;

// Whether a sample may be asked for now: not while an encoder runs or a
// queue pass works an entry, whose job state (and end handling) a sample
// would take over. The window leaves the button unavailable meanwhile.
bool sampleRequestAllowed(const AppContext& ctx);

// MakeSampleBtnClick: a one-minute sample of a single file. The window asks
// for the file (the add dialog's filter) and passes the choice; an empty
// `chosenFile` means the dialog was cancelled. A relative name is made
// absolute. Does nothing while a sample is not allowed. True when the
// encoder started.
bool makeSampleBtnClick(AppContext& ctx, const QString& chosenFile);

// PrepareSample: analyses `chosenFile` as a sample job (detail lines on);
// nothing is analysed when it is empty. True when the encoder started.
bool prepareSample(AppContext& ctx, const QString& chosenFile);

} // namespace kv
