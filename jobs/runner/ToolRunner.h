#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kv {

// Runs one external tool as a hidden child process and reports its console
// output as it comes. A command line is an argument list: every path and
// address is one argument, never split or re-quoted by a shell.
//
// Events arrive on the thread that started the tool (the UI thread):
//  - `onRead(line, startsOnNewLine)`: the console's current line with its
//    newest content ("\r" rewrites it in place), at every line feed and once
//    more when an arrival of output is used up. startsOnNewLine is false for
//    the first report of an arrival and true for the reports after a line
//    feed of the same arrival. A form feed is reported alone, as "\f".
//  - `onEnd(exitCode)`: once after every successful start, after the last
//    read event, also for a crash or a stop (exit code -1 for a crash).
class ToolRunner {
public:
    struct Events {
        std::function<void(const QString& line, bool startsOnNewLine)> onRead;
        std::function<void(int exitCode)> onEnd;
    };

    virtual ~ToolRunner() = default;

    virtual void setEvents(Events events) = 0;
    // Starts the tool; false when it could not be started (no end event then).
    virtual bool start(const QString& program, const QStringList& arguments,
                       const QString& workingFolder) = 0;
    // Starts the tool with its standard input fed by `feeder`'s standard
    // output through a pipe (a decoder in front of an encoder). The events
    // report the tool; the feeder belongs to its run and ends with it. False
    // when either could not be started; a runner that cannot pipe refuses.
    virtual bool startFed(const QString& feeder, const QStringList& feederArguments,
                          const QString& program, const QStringList& arguments,
                          const QString& workingFolder) {
        Q_UNUSED(feeder)
        Q_UNUSED(feederArguments)
        Q_UNUSED(program)
        Q_UNUSED(arguments)
        Q_UNUSED(workingFolder)
        return false;
    }
    virtual bool running() const = 0;
    // Asks the tool to stop, terminates it after a grace period, then kills it.
    virtual void stop() = 0;
};

} // namespace kv
