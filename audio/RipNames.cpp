/*
 * Builds the names a CD rip writes to: a date text made fit for a file name, an album-mode MP3
 * name, and a tracks-mode prefix with its track file names. Both name pickers try again with a
 * random part until nothing existing would be written over.
 */
#include "audio/RipNames.h"

#include "app/PartialFiles.h"

namespace kv {

namespace {

const QString kBase = QStringLiteral("Korvalin_CDRip_");

} // namespace

QString ripDateText(const QDateTime& when, const QLocale& locale) {
    QString text = locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                   locale.toString(when.time(), QLocale::LongFormat);
    // Path separators, colons and control characters all become underscores; other characters are
    // kept as the locale gives them.
    for (QChar& c : text)
        if (c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char('\\') ||
            c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    return text;
}

QString albumRipName(const QString& folder, const std::function<QString()>& dateText,
                     const std::function<QString()>& random) {
    QString name = folder + kBase + dateText() + QStringLiteral(".mp3");
    // dateText() is called again on each try, so a later second can also give a new name; the loop
    // ends only when a free name comes up.
    while (entryExists(name))
        name = folder + kBase + random() + QLatin1Char('_') + dateText() + QStringLiteral(".mp3");
    return name;
}

QString trackRipName(const QString& prefix, int trackNumber) {
    return prefix + QStringLiteral("Track") + QString::number(trackNumber) + QStringLiteral(".mp3");
}

QString tracksRipPrefix(const QString& folder, const std::vector<int>& trackNumbers,
                        const std::function<QString()>& random) {
    // A prefix is taken when an entry of that exact name exists, or when any track file it would
    // give for this disc's track numbers exists; with an empty track list only the prefix is
    // checked.
    const auto taken = [&trackNumbers](const QString& prefix) {
        if (entryExists(prefix))
            return true;
        for (int n : trackNumbers)
            if (entryExists(trackRipName(prefix, n)))
                return true;
        return false;
    };
    QString prefix = folder + kBase;
    while (taken(prefix))
        prefix = folder + kBase + random() + QLatin1Char('_');
    return prefix;
}

} // namespace kv
