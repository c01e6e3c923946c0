#include "app/SettingsFile.h"

#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>

namespace kv {

namespace {

const QString kSectionOpen = QStringLiteral("[");

// Old settings files may come from an 8-bit world: valid UTF-8 is read as
// such, anything else as Latin-1 (the values the program writes are ASCII).
QString decode(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    if (text.contains(QChar::ReplacementCharacter))
        text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

bool isSectionLine(const QString& trimmed) {
    return trimmed.startsWith(kSectionOpen) && trimmed.endsWith(QLatin1Char(']'));
}

QString sectionName(const QString& trimmed) {
    return trimmed.mid(1, trimmed.size() - 2).trimmed();
}

// Key of a "key=value" line, or a null string for other lines.
QString keyOf(const QString& line) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {};
    return line.left(eq).trimmed();
}

} // namespace

bool replaceFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Unbuffered: a buffered write fails only inside commit's flush, which
    // QSaveFile does not count as a write error, so a full disk would still
    // rename the cut-off temporary file over the good one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

SettingsFile::SettingsFile(QString path) : path_(std::move(path)) {}

QStringList SettingsFile::loadLines() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = decode(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool SettingsFile::contains(const QString& section, const QString& key) const {
    const QString sentinel = QStringLiteral("\x01absent");
    return read(section, key, sentinel) != sentinel;
}

QString SettingsFile::read(const QString& section, const QString& key,
                           const QString& fallback) const {
    bool inSection = false;
    for (const QString& line : loadLines()) {
        const QString trimmed = line.trimmed();
        if (isSectionLine(trimmed)) {
            inSection = sectionName(trimmed).compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const QString k = keyOf(line);
        if (!k.isNull() && k.compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    }
    return fallback;
}

SettingsWrite SettingsFile::write(const QString& section, const QString& key,
                                  const QString& value) {
    // A line break would end the line early and let the rest of the value
    // (a folder name, say) stand in the file as keys of its own.
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        return SettingsWrite(false);
    if (holds_ > 0)
        return SettingsWrite(true);
    QStringList lines = loadLines();
    const QString entry = key + QLatin1Char('=') + value;
    int sectionStart = -1;
    int lastInSection = -1;
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines[i].trimmed();
        if (isSectionLine(trimmed)) {
            if (inSection)
                break;
            inSection = sectionName(trimmed).compare(section, Qt::CaseInsensitive) == 0;
            if (inSection) {
                sectionStart = i;
                lastInSection = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!trimmed.isEmpty())
            lastInSection = i;
        const QString k = keyOf(lines[i]);
        if (!k.isNull() && k.compare(key, Qt::CaseInsensitive) == 0) {
            const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
            if (lines[i].mid(eq + 1) == value)
                return SettingsWrite(true); // unchanged: no rewrite, no sync
            // Keep the key's spelling as the file has it.
            lines[i] = lines[i].left(eq) + QLatin1Char('=') + value;
            return SettingsWrite(written(writeDefault(path_, lines)));
        }
    }
    if (sectionStart < 0) {
        lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines.append(entry);
    } else {
        lines.insert(lastInSection + 1, entry);
    }
    return SettingsWrite(written(writeDefault(path_, lines)));
}

bool SettingsFile::written(bool ok) const {
    if (!ok && onWriteFailure_)
        onWriteFailure_(path_);
    return ok;
}

bool SettingsFile::readableAsSettings(const QString& path) {
    // A link (the file it leads to is someone else's), a pipe or a device is
    // never read or written as the settings.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return true; // nothing there to keep aside
    if (!S_ISREG(st.st_mode))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // nothing there to keep aside
    const QByteArray bytes = file.read(qint64{1024} * 1024);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || bytes.contains('\0'))
        return false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))
            return false; // CR-only line ends
        if (c < 0x20 && c != '\r' && c != '\n' && c != '\t')
            return false;
    }
    return true;
}

bool SettingsFile::writeDefault(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return replaceFileAtomically(path, bytes);
}

} // namespace kv
