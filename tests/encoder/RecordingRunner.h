/*
 * Stands in for ToolRunner in tests: start only counts the call and stores the program, arguments
 * and folder, then returns whatever startSucceeds holds, so a test can make a start fail.
 */
#pragma once

#include "jobs/runner/ToolRunner.h"

#include <QString>
#include <QStringList>

namespace kv::test {

// A runner that starts nothing and keeps what it was given.
class RecordingRunner : public ToolRunner {
public:
    void setEvents(Events events) override { this->events = std::move(events); }
    bool start(const QString& program, const QStringList& arguments,
               const QString& workingFolder) override {
        ++starts;
        this->program = program;
        this->arguments = arguments;
        this->workingFolder = workingFolder;
        return startSucceeds;
    }
    // Always reports not running, and stop does nothing.
    bool running() const override { return false; }
    void stop() override {}

    bool startSucceeds = true;
    int starts = 0;
    QString program;
    QStringList arguments;
    QString workingFolder;
    Events events;
};

} // namespace kv::test
