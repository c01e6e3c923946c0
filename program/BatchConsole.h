#pragma once

#include "app/MessageSink.h"

#include <QString>
#include <QTextStream>

namespace kv {

// Messages that would be message boxes go to standard error.
class StderrMessages : public MessageSink {
public:
    void show(const QString& text, Icon) override;
};

// A batch run's progress on a terminal: one line rewritten in place, which
// is blanked before any other line is printed. Off a terminal it shows
// nothing, so that a log file holds only the result lines.
class ProgressLine {
public:
    explicit ProgressLine(QTextStream& out);
    void show(const QString& text);
    void clear();

private:
    QTextStream& out_;
    bool terminal_;
    qsizetype width_ = 0;
};

} // namespace kv
