/*
 * Builds the settings section name and the default kv.ini text from the entries in
 * SettingsKeys.def, and holds the out-of-line read helpers of the setting types.
 */
#include "app/SettingsKeys.h"

namespace kv {

const QString& settingsSection() {
    static const QString section = QStringLiteral("Korvalin");
    return section;
}

const QStringList& defaultSettingsLines() {
    static const QStringList lines = [] {
        QStringList all{QLatin1Char('[') + settingsSection() + QLatin1Char(']')};
        const char* const entries[] = {
#define KV_SETTING(name, type, fallback, line) line,
#include "app/SettingsKeys.def"
#undef KV_SETTING
        };
        // An entry whose line is null is left out of the default file.
        for (const char* entry : entries) {
            if (entry)
                all.append(QString::fromLatin1(entry));
        }
        return all;
    }();
    return lines;
}

namespace SettingType {

int Number::read(const QString& text, const QString& fallback) {
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    // "7" reads 7; an empty or non-numeric text falls back to the fallback's number.
    return ok ? n : fallback.toInt();
}

int choiceIndex(const QString& text, int max) {
    // Matched as text, so "01" or " 1" read -1.
    for (int i = 0; i <= max; ++i) {
        if (text == QString::number(i))
            return i;
    }
    return -1;
}

} // namespace SettingType

} // namespace kv
