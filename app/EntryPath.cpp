/*
 * Makes entering paths absolute and renders byte file names for messages; absolutePathIn does the
 * path work, and absoluteEntryPath only supplies the current folder as its base.
 */
#include "app/EntryPath.h"

#include <QDir>

namespace kv {

QString absoluteEntryPath(const QString& path) {
    return absolutePathIn(QDir::currentPath(), path);
}

QString absolutePathIn(const QString& base, const QString& path) {
    if (path.isEmpty())
        return path;
    // absoluteFilePath leaves an already absolute path as it is; cleanPath then drops "." and ".."
    // and also a trailing "/", which is put back, so base "/home/u" with "a/../b/" gives
    // "/home/u/b/".
    QString absolute = QDir::cleanPath(QDir(base).absoluteFilePath(path));
    if (path.endsWith(QLatin1Char('/')) && !absolute.endsWith(QLatin1Char('/')))
        absolute += QLatin1Char('/');
    return absolute;
}

bool isUtf8Name(const QByteArray& name) {
    return QString::fromUtf8(name).toUtf8() == name;
}

QString escapedName(const QByteArray& name) {
    QString out;
    qsizetype i = 0;
    while (i < name.size()) {
        const auto lead = quint8(name[i]);
        // The lead byte gives the sequence length; a piece that is cut short, starts with a
        // control byte or does not round-trip through UTF-8 escapes only its lead byte, and
        // decoding resumes at the next byte.
        const qsizetype length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const QByteArray piece = name.mid(i, length);
        const QString decoded = QString::fromUtf8(piece);
        if (lead >= 0x20 && lead != 0x7F && piece.size() == length && decoded.toUtf8() == piece) {
            out += decoded;
            i += length;
        } else {
            out += QStringLiteral("\\x") +
                   QString::number(lead, 16).rightJustified(2, QLatin1Char('0')).toUpper();
            i += 1;
        }
    }
    return out;
}

QString folderWithSlash(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace kv
