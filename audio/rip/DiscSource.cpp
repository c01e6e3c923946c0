/*
 * Decides whether a disc source may be opened. The source itself must pass isReadableInputKind.
 * For a .cue or .toc, every data file the description names and that exists must pass it too. Only
 * the first megabyte of a description is scanned.
 */
#include "audio/rip/DiscSource.h"

#include "app/InputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kv {

namespace {

// Image descriptions are small; anything larger is no description.
constexpr qint64 kMaxDescription = 1024 * 1024;

} // namespace

bool discSourceOpenable(const QString& source, QString* why) {
    QString reason;
    if (!isReadableInputKind(source, &reason)) {
        if (why)
            *why = source + QStringLiteral(": ") + reason;
        return false;
    }
    const bool cue = source.endsWith(QStringLiteral(".cue"), Qt::CaseInsensitive);
    const bool toc = source.endsWith(QStringLiteral(".toc"), Qt::CaseInsensitive);
    // Other images and drives name no further files, so the first check is enough.
    if (!cue && !toc)
        return true;
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return true; // the disc library says why it cannot open it
    const QString text = QString::fromLocal8Bit(file.read(kMaxDescription));
    // The first alternative takes a quoted name after FILE, AUDIOFILE or DATAFILE; the second
    // takes an unquoted FILE name at the start of a line.
    static const QRegularExpression named(
        QStringLiteral("\\b(?:FILE|AUDIOFILE|DATAFILE)\\s+\"([^\"]+)\"|"
                       "^\\s*FILE\\s+(\\S+)"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    const QDir folder = QFileInfo(source).absoluteDir();
    for (auto it = named.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        const QString data = folder.absoluteFilePath(name);
        // A named file that does not exist is not refused here.
        if (QFileInfo::exists(data) && !isReadableInputKind(data, &reason)) {
            if (why)
                *why = data + QStringLiteral(": ") + reason;
            return false;
        }
    }
    return true;
}

} // namespace kv
