/*
 * Splits a list line at its last slash into name and folder, the folder in native separators; an
 * address with "://" or a line without a slash stays whole as the name.
 */
#include "ui/shell/ListEntryText.h"

#include <QDir>

namespace kv::shell {

ListEntryText listEntryText(const QString& line) {
    if (line.contains(QLatin1String("://")))
        return {line, {}};
    const qsizetype slash = line.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {line, {}};
    QString folder = line.left(slash);
    // A file at the root, such as "/a.mkv", gets "/" as its folder instead of an empty one.
    if (folder.isEmpty())
        folder = QStringLiteral("/");
    return {line.mid(slash + 1), QDir::toNativeSeparators(folder)};
}

} // namespace kv::shell
