#include "app/RunLog.h"

#include "app/SettingsFile.h"

#include <QTime>

namespace kv {

RunLog::RunLog(QString filePath) : filePath_(std::move(filePath)) {}

void RunLog::add(const QString& line) {
    lines_.append(line);
}

void RunLog::event(const QString& text) {
    const QString time =
        clock_ ? clock_() : QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    lines_.append(time + QStringLiteral(": ") + text);
}

void RunLog::clear() {
    lines_.clear();
}

bool RunLog::writeFile() const {
    if (filePath_.isEmpty())
        return false;
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : lines_) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    const bool ok = replaceFileAtomically(filePath_, bytes);
    if (!ok && onWriteFailure_)
        onWriteFailure_(filePath_);
    return ok;
}

const QString& RunLog::separator() {
    static const QString s = QLatin1Char(' ') + QString(43, QLatin1Char('-'));
    return s;
}

const QString& RunLog::endSeparator() {
    static const QString s = QLatin1Char(' ') + QString(30, QLatin1Char('-'));
    return s;
}

} // namespace kv
