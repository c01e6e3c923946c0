#pragma once

#include <QString>

namespace kv::shell {

// What the face's hints say in the window's present state: the language
// table gives the hint of the waiting window; the other states have their
// own words, so that a hint never promises what a click will not do.
struct FaceState {
    int listEntries = 0;
    bool converting = false;
    bool listOpen = false;
};

// The convert button: opens a file when the list is empty, converts the
// list otherwise.
QString convertHint(const QString& languageHint, const FaceState& state);
// The list handle: opens or closes the list.
QString listHandleHint(const QString& languageHint, const FaceState& state);

} // namespace kv::shell
