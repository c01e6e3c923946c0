/*
 * Chooses the words for the convert button's and the list handle's hints from the face state,
 * using the language table's hint only when no other state applies.
 */
#include "ui/shell/StateHints.h"

namespace kv::shell {

// Converting wins over any list count, and a count of zero or less gives the language hint.
QString convertHint(const QString& languageHint, const FaceState& state) {
    if (state.converting)
        return QStringLiteral("Converting: press Stop to end the pass");
    if (state.listEntries == 1)
        return QStringLiteral("Convert the file in the list!");
    if (state.listEntries > 1)
        return QStringLiteral("Convert the %1 files in the list!").arg(state.listEntries);
    return languageHint;
}

QString listHandleHint(const QString& languageHint, const FaceState& state) {
    return state.listOpen ? QStringLiteral("Close Conversion List") : languageHint;
}

} // namespace kv::shell
