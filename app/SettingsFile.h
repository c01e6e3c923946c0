#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kv {

// What a settings write did. Every caller must look at it: act on a failure,
// or say with `reportedByHandler()` that the file's write-failure handler
// (which tells the user once per run) is all a failure needs.
class [[nodiscard]] SettingsWrite {
public:
    explicit SettingsWrite(bool ok) : ok_(ok) {}
    explicit operator bool() const { return ok_; }
    bool ok() const { return ok_; }
    // The handler has reported a failure: the program goes on with the
    // value in memory.
    void reportedByHandler() const {}

private:
    bool ok_;
};

// The settings file: a Windows-style INI file whose section and key names
// match without regard to case. Every write goes to disk at once and
// replaces the file atomically (temporary file, then rename), so a crash or
// a full disk never leaves half a file behind.
class SettingsFile {
public:
    explicit SettingsFile(QString path);

    const QString& path() const { return path_; }

    // The stored value, or `fallback` only when the key is absent (a key
    // present with an empty value reads as empty).
    QString read(const QString& section, const QString& key, const QString& fallback = {}) const;
    bool contains(const QString& section, const QString& key) const;
    // Writes the value; false when the file could not be replaced or the
    // value holds a line break (the old file then stays as it was). A value
    // the file already holds writes nothing; while writes are held, nothing
    // is written and the call counts as done. A file that cannot be replaced
    // is reported through the write-failure handler.
    SettingsWrite write(const QString& section, const QString& key, const QString& value);

    // Holds every write while it lives: putting an entry's record on the
    // panel runs the controls' handlers, but kv.ini keeps the panel state
    // the user's own actions produced.
    class WriteHold {
    public:
        explicit WriteHold(SettingsFile& file) : file_(file) { ++file_.holds_; }
        ~WriteHold() { --file_.holds_; }
        WriteHold(const WriteHold&) = delete;
        WriteHold& operator=(const WriteHold&) = delete;

    private:
        SettingsFile& file_;
    };
    bool writesHeld() const { return holds_ > 0; }

    // Writes `lines` as a new file, each line ended by CR LF.
    [[nodiscard]] static bool writeDefault(const QString& path, const QStringList& lines);

    // Whether the file at `path` can be read as this format: 8-bit or UTF-8
    // text with LF or CR LF line ends. UTF-16, CR-only line ends and binary
    // content cannot (they would read as defaults and be rewritten garbled),
    // nor anything but a regular file (a link, a pipe, a device).
    static bool readableAsSettings(const QString& path);

    // Called with the path whenever a write fails (read-only folder, full
    // disk): the settings the user changes would be lost without a word.
    void setWriteFailureHandler(std::function<void(const QString& path)> handler) {
        onWriteFailure_ = std::move(handler);
    }

private:
    QStringList loadLines() const;
    bool written(bool ok) const;
    QString path_;
    std::function<void(const QString&)> onWriteFailure_;
    int holds_ = 0;
};

// Replaces `path` with `bytes` atomically; false on any failure, in which case
// the previous file is untouched.
[[nodiscard]] bool replaceFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace kv
