#pragma once

#include <QString>

namespace kv {

struct AppContext;

// MakeSampleBtnClick: a one-minute sample of a single file. The window asks
// for the file (the add dialog's filter) and passes the choice; an empty
// `chosenFile` means the dialog was cancelled.
void makeSampleBtnClick(AppContext& ctx, const QString& chosenFile);

// PrepareSample: analyses `chosenFile` as a sample job (detail lines on);
// nothing is analysed when it is empty.
void prepareSample(AppContext& ctx, const QString& chosenFile);

} // namespace kv
