#pragma once

#include <QStringList>

namespace kv {

// The 186 language names of the audio and subtitle language lists, spelled
// as MediaInfo spells them, because the builders compare them exactly.
const QStringList& languageNames();
// Their three-letter codes (ISO 639-2, bibliographic forms), in the same
// order: the hidden SrtLangBox list.
const QStringList& languageCodes();

} // namespace kv
