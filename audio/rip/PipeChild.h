#pragma once

#include <QString>
#include <QStringList>

#include <mutex>

#include <sys/types.h>

namespace kv {

// A child program that reads what we write to its standard input (lame
// with "-" as its input), started from an argument list without a shell.
// Its console output is not read. One thread writes and waits; any thread
// may stop it.
class PipeChild {
public:
    PipeChild() = default;
    ~PipeChild();
    PipeChild(const PipeChild&) = delete;
    PipeChild& operator=(const PipeChild&) = delete;

    bool start(const QString& program, const QStringList& arguments);
    // Writes all of it; false when the child no longer reads.
    bool write(const char* data, qsizetype size);
    // The end of the input: the child finishes its work.
    void closeInput();
    // Waits for the child's end: its exit code, -1 when a signal ended it.
    int wait();
    // Ends the child at once (a cancel); safe before, during and after wait.
    void stop();

private:
    std::mutex mutex_;
    pid_t pid_ = -1;
    bool reaped_ = false;
    int exitCode_ = -1;
    int input_ = -1;
};

// Ends every pipe child still running at once (the program is interrupted:
// nothing may go on writing).
void stopAllPipeChildren();

} // namespace kv
