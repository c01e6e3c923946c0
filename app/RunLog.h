#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kv {

// The run log: lines kept in memory and copied whole to log.txt (UTF-8 with a
// byte-order mark, CR LF) at the moments the program chooses.
class RunLog {
public:
    explicit RunLog(QString filePath = {});

    void setFilePath(const QString& path) { filePath_ = path; }
    const QString& filePath() const { return filePath_; }

    void add(const QString& line);
    // An event line: the local time as hh:mm:ss, ": " and the text.
    void event(const QString& text);
    void clear();
    const QStringList& lines() const { return lines_; }

    // Writes log.txt anew with the complete log (LogToUTF8). The file is
    // replaced atomically (never half written), without waiting for the
    // disk; false when it could not be written.
    bool writeFile() const;
    // The same, and on the disk when it returns: at the end of each job and
    // at exit.
    bool writeFileDurably() const;
    // Puts log.txt, as last written, on the disk (at exit); writes nothing
    // when there is no file.
    void syncFile() const;

    // Called with the path whenever writing log.txt fails.
    void setWriteFailureHandler(std::function<void(const QString& path)> handler) {
        onWriteFailure_ = std::move(handler);
    }

    // The time-of-day source, replaceable in tests.
    void setClock(std::function<QString()> clock) { clock_ = std::move(clock); }

    static const QString& separator();    // " " + 43 hyphens
    static const QString& endSeparator(); // " " + 30 hyphens

private:
    QByteArray fileBytes() const;
    // Tells the write-failure handler about a failed write.
    bool reported(bool ok) const;
    QString filePath_;
    QStringList lines_;
    std::function<QString()> clock_;
    std::function<void(const QString&)> onWriteFailure_;
};

} // namespace kv
