#pragma once

#include "app/SettingsFile.h"

#include <QString>
#include <QStringList>

namespace kv {

// The section of kv.ini that holds every key.
const QString& settingsSection();

// The text kv.ini is created from when it is missing, one line per entry.
const QStringList& defaultSettingsLines();

// How a key's stored text reads as a value (`read`, given the text and the
// key's fallback text) and how a value is stored (`text`).
namespace SettingType {

// The entry number "0" .. "max" that `text` is, or -1.
int choiceIndex(const QString& text, int max);

struct Text {
    using Value = QString;
    static QString read(const QString& text, const QString&) { return text; }
    static QString text(const QString& value) { return value; }
};

// A tick stored as "1" or "0" that is on only when it reads "1".
struct OnWhenOne {
    using Value = bool;
    static bool read(const QString& text, const QString&) { return text == QLatin1String("1"); }
    static QString text(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
};

// A tick stored as "1" or "0" that is on unless it reads "0".
struct OnUnlessZero {
    using Value = bool;
    static bool read(const QString& text, const QString&) { return text != QLatin1String("0"); }
    static QString text(bool on) { return OnWhenOne::text(on); }
};

// A whole number; a text that is none reads as the fallback's number.
struct Number {
    using Value = int;
    static int read(const QString& text, const QString& fallback);
    static QString text(int value) { return QString::number(value); }
};

// An entry number "0" .. "Max", compared as text; anything else reads -1.
template <int Max> struct Choice {
    using Value = int;
    static int read(const QString& text, const QString&) { return choiceIndex(text, Max); }
    static QString text(int index) { return QString::number(index); }
};

// An entry number stored one higher: "1" .. "Max" read as 0 .. Max - 1.
template <int Max> struct OneBasedChoice {
    using Value = int;
    static int read(const QString& text, const QString&) {
        const int stored = choiceIndex(text, Max);
        return stored >= 1 ? stored - 1 : -1;
    }
    static QString text(int index) { return QString::number(index + 1); }
};

// The container: entry 0 is stored as "mkv", entry 1 as "mp4"; any text
// but "mkv" reads as MP4.
struct FormatName {
    using Value = int;
    static int read(const QString& text, const QString&) {
        return text == QLatin1String("mkv") ? 0 : 1;
    }
    static QString text(int index) {
        return index == 0 ? QStringLiteral("mkv") : QStringLiteral("mp4");
    }
};

} // namespace SettingType

// One key of kv.ini, declared in SettingsKeys.def. Constant data, so that
// it can be used while other globals are being set up.
template <typename Type> struct SettingsKey {
    QLatin1String name;
    QLatin1String fallback;
};

namespace SettingsKeys {
#define KV_SETTING(name, type, fallback, line)                                                     \
    inline constexpr SettingsKey<type> name{QLatin1String(#name), QLatin1String(fallback)};
#include "app/SettingsKeys.def"
#undef KV_SETTING
} // namespace SettingsKeys

template <typename Type>
typename Type::Value readSetting(const SettingsFile& file, const SettingsKey<Type>& key) {
    const QString fallback = key.fallback;
    return Type::read(file.read(settingsSection(), key.name, fallback), fallback);
}

// Stores the value as its key's type writes it. A failed write has already
// been reported by the file's write-failure handler (see SettingsWrite).
template <typename Type>
SettingsWrite writeSetting(SettingsFile& file, const SettingsKey<Type>& key,
                           const typename Type::Value& value) {
    return file.write(settingsSection(), key.name, Type::text(value));
}

} // namespace kv
