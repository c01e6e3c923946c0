/*
 * Drives ProcessRunner against a fake tool whose first argument picks its behaviour. Each read
 * event is recorded as a ConsoleReport and each end event as an exit code. The fixture's read
 * handler also fails any read that arrives after the end. TearDown destroys the runner before
 * checking that Qt logged no new warning, so a runner that leaves its process running fails
 * whatever test it was in. Tests cover how console output is cut into reports, exit and crash
 * codes, stop with its grace period and process tree, refused starts, handlers that start, stop or
 * destroy the runner, and the fed variant.
 */
#include "jobs/runner/ProcessRunner.h"
#include "tests/runner/PrintReports.h"
#include "tests/runner/QtTestApp.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

// The fake tool's path comes from a build-time macro; its first argument names the mode it runs
// in.
const QString kFakeTool = QStringLiteral(KORVALIN_FAKE_TOOL);

// A process that is gone: reaped, or a zombie waiting for a reaper that is
// not us.
bool processGone(qint64 pid) {
    // A missing /proc entry means the pid no longer exists at all, which counts as gone.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The command name in stat may itself contain ')', so the last one is searched. For "123 (a)b)
    // S 1 ..." it finds the ')' before " S", and mid(afterName + 2, 1) is "S". A state of "Z"
    // means zombie.
    const qsizetype afterName = text.lastIndexOf(')');
    // A stat text without any ')' counts as a process that is still there.
    return afterName >= 0 && text.mid(afterName + 2, 1) == "Z";
}

// Records what a runner reports, in order.
class ProcessRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // qtWarnings accumulates over the whole program, so only entries past this size belong to
        // the current test.
        warningsBefore_ = test::qtWarnings().size();
        runner = std::make_unique<ProcessRunner>();
        // Reads are kept with their startsOnNewLine flag so tests can compare whole sequences. The
        // check on ends enforces that the end event is always the last event of a run.
        runner->setEvents({[this](const QString& text, bool startsOnNewLine) {
                               EXPECT_EQ(ends.size(), 0) << "read event after the end event";
                               reads.append({text, startsOnNewLine});
                           },
                           [this](int exitCode) { ends.append(exitCode); }});
    }

    void TearDown() override {
        // Resetting first puts the runner's destruction, and any warning it triggers, inside the
        // window that is checked below.
        runner.reset();
        // "QProcess: Destroyed while process ... is still running" above all,
        // but no other warning of Qt is expected either.
        EXPECT_EQ(test::qtWarnings().mid(warningsBefore_), QStringList());
    }

    bool start(const QStringList& arguments, const QString& folder = {}) {
        return runner->start(kFakeTool, arguments, folder);
    }
    bool waitForEnd(int timeoutMs = 5000) {
        return test::runEventsUntil([this] { return !ends.isEmpty(); }, timeoutMs);
    }
    // Pumps events until some report has exactly this text; a report holding it only as part of a
    // longer line does not count.
    bool waitForRead(const QString& text, int timeoutMs = 5000) {
        return test::runEventsUntil(
            [&] {
                return std::any_of(reads.begin(), reads.end(),
                                   [&](const ConsoleReport& r) { return r.text == text; });
            },
            timeoutMs);
    }
    // Looks only at what is already recorded, without running events; use it after waitForEnd has
    // drained the run.
    bool sawRead(const QString& text) const {
        return std::any_of(reads.begin(), reads.end(),
                           [&](const ConsoleReport& r) { return r.text == text; });
    }

    // Held by pointer so handlers can destroy the runner in the middle of a run, and tests can
    // then wait on !runner.
    std::unique_ptr<ProcessRunner> runner;
    QList<ConsoleReport> reads;
    QList<int> ends;

private:
    qsizetype warningsBefore_ = 0;
};

TEST_F(ProcessRunnerTest, ProgressRewritesAreReportedWithTheirNewestContent) {
    ASSERT_TRUE(start({QStringLiteral("progress")}));
    ASSERT_TRUE(waitForEnd());
    // A normal finish of the progress mode is expected to give exactly one end event, with code 0.
    EXPECT_EQ(ends, QList<int>{0});
    EXPECT_TRUE(sawRead(QStringLiteral(
        "Encoding: task 1 of 1, 99.80 % (107.94 fps, avg 104.06 fps, ETA 00h00m00s)")));
    // No report may keep a '\r': each carriage-return rewrite is expected to surface as its own
    // report with only the newest content.
    for (const ConsoleReport& report : reads)
        EXPECT_FALSE(report.text.contains(QLatin1Char('\r'))) << report.text.toStdString();
    // stderr shares the console line with the progress written before it.
    EXPECT_TRUE(sawRead(QStringLiteral("Encoding: task 1 of 1, 24.00 %[12:00:01] reader: done. "
                                       "1 scr changes")));
}

// The fake tool splits multi-byte characters across separate writes. No report may contain a
// replacement character, so undecoded bytes have to be carried over to the next read.
TEST_F(ProcessRunnerTest, Utf8CharactersSplitAcrossWritesStayWhole) {
    ASSERT_TRUE(start({QStringLiteral("split-utf8")}));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(sawRead(QStringLiteral("Grüße €")));
    for (const ConsoleReport& report : reads)
        EXPECT_FALSE(report.text.contains(QChar::ReplacementCharacter));
}

TEST_F(ProcessRunnerTest, LineWrittenInPiecesIsReportedWhole) {
    ASSERT_TRUE(start({QStringLiteral("split-line")}));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(sawRead(QStringLiteral("first piece, second piece, last piece")));
    // The piece that stood when a write ended is reported too, before the finished line, so an
    // unfinished line is never held back until its line end.
    EXPECT_TRUE(sawRead(QStringLiteral("first piece, "))); // the unfinished line as it stood
}

TEST_F(ProcessRunnerTest, FormFeedIsAReadEventOfItsOwn) {
    ASSERT_TRUE(start({QStringLiteral("formfeed")}));
    ASSERT_TRUE(waitForEnd());
    // Index of the first report with this text, or -1. The comparisons below then fail when a
    // report is missing or when the form feed is merged with its neighbours or out of order.
    const auto at = [&](const QString& text) {
        for (qsizetype i = 0; i < reads.size(); ++i)
            if (reads[i].text == text)
                return i;
        return qsizetype(-1);
    };
    const qsizetype before = at(QStringLiteral("before"));
    const qsizetype formFeed = at(QStringLiteral("\f"));
    const qsizetype after = at(QStringLiteral("after"));
    ASSERT_GE(before, 0);
    EXPECT_GT(formFeed, before);
    EXPECT_GT(after, formFeed);
}

TEST_F(ProcessRunnerTest, UnfinishedTailIsReportedBeforeTheEnd) {
    ASSERT_TRUE(start({QStringLiteral("tail")}));
    ASSERT_TRUE(waitForEnd());
    ASSERT_FALSE(reads.isEmpty());
    // Text without a final line end must still be delivered, and since no read may follow the end,
    // it must come before the end event.
    EXPECT_EQ(reads.last().text, QStringLiteral("no line end"));
}

TEST_F(ProcessRunnerTest, HalfACharacterAtTheEndIsFlushedAsReplacement) {
    ASSERT_TRUE(start({QStringLiteral("truncated-utf8")}));
    ASSERT_TRUE(waitForEnd());
    ASSERT_FALSE(reads.isEmpty());
    // Bytes that never complete a character are flushed as one replacement character after "abc"
    // when the output ends.
    EXPECT_EQ(reads.last().text, QStringLiteral("abc") + QChar(QChar::ReplacementCharacter));
}

TEST_F(ProcessRunnerTest, CrashGivesOneEndEventAfterItsOutput) {
    ASSERT_TRUE(start({QStringLiteral("crash")}));
    ASSERT_TRUE(waitForEnd());
    // Events keep running 200 ms past the first end, so a second end event would show up in ends.
    test::runEventsFor(200);
    // A crash is reported as exit code -1, with lastRunCrashed() telling it apart from a normal
    // exit.
    EXPECT_EQ(ends, QList<int>{-1});
    EXPECT_TRUE(runner->lastRunCrashed());
    EXPECT_TRUE(sawRead(QStringLiteral("crashing")));
    EXPECT_FALSE(runner->running());
}

TEST_F(ProcessRunnerTest, ExitCodeIsPassedOn) {
    ASSERT_TRUE(start({QStringLiteral("exit"), QStringLiteral("7")}));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(ends, QList<int>{7});
    EXPECT_FALSE(runner->lastRunCrashed());
}

TEST_F(ProcessRunnerTest, StopEndsAHangingToolWithoutWaitingForTheGracePeriod) {
    ASSERT_TRUE(start({QStringLiteral("hang")}));
    ASSERT_TRUE(waitForRead(QStringLiteral("hanging")));
    EXPECT_TRUE(runner->running());
    QElapsedTimer clock;
    clock.start();
    runner->stop();
    // stop() only requests the end; the end event comes later, from the event loop.
    EXPECT_TRUE(ends.isEmpty()) << "stop() must return before the end event";
    ASSERT_TRUE(waitForEnd());
    // Under 1000 ms means the hanging tool ended on the first request, with no wait for the grace
    // period.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(ends.size(), 1);
}

TEST_F(ProcessRunnerTest, ToolIgnoringSigtermIsKilledAfterTheGracePeriod) {
    // A 300 ms grace period keeps the test short. The tool ignores the first request, so the end
    // must come from the kill, after the grace period, and with code -1.
    runner->setGracePeriod(std::chrono::milliseconds(300));
    ASSERT_TRUE(start({QStringLiteral("ignore-term")}));
    ASSERT_TRUE(waitForRead(QStringLiteral("ignoring")));
    QElapsedTimer clock;
    clock.start();
    runner->stop();
    ASSERT_TRUE(waitForEnd(3000));
    EXPECT_GE(clock.elapsed(), 250); // a coarse timer may fire 5 % early
    EXPECT_EQ(ends, QList<int>{-1});
}

TEST_F(ProcessRunnerTest, StopAlsoEndsWhatTheToolStarted) {
    ASSERT_TRUE(start({QStringLiteral("spawn-hang")}));
    ASSERT_TRUE(test::runEventsUntil([&] { return reads.size() >= 2; }, 5000));
    bool isNumber = false;
    // The fake tool first prints the pid of a process it started. After stop, that process is
    // expected to disappear as well, so stop must reach beyond the direct child.
    const qint64 grandchild = reads.first().text.toLongLong(&isNumber);
    ASSERT_TRUE(isNumber);
    ASSERT_FALSE(processGone(grandchild));
    runner->stop();
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(test::runEventsUntil([&] { return processGone(grandchild); }, 2000));
}

TEST_F(ProcessRunnerTest, ArgumentsArriveUnaltered) {
    // Blanks, quotes, an empty string, shell metacharacters and non-ASCII text; each must reach
    // the tool as one argument, unchanged.
    const QStringList arguments = {QStringLiteral("/tmp/two  blanks/film.avi"),
                                   QStringLiteral("say \"hi\" there"), QString(),
                                   QStringLiteral("$HOME;*|`true` 'x'"), QStringLiteral("Grüße")};
    ASSERT_TRUE(start(QStringList{QStringLiteral("echo-args")} + arguments));
    ASSERT_TRUE(waitForEnd());
    // One arrival: the first line, then each further one after a line feed.
    QList<ConsoleReport> expected;
    // With five arguments, six reports are expected: {arg0, false}, {arg1, true} through {arg4,
    // true}, then {"", true} for the empty tail after the tool's last line feed.
    for (const QString& argument : arguments)
        expected.append({argument, !expected.isEmpty()});
    expected.append({QString(), true});
    EXPECT_EQ(reads, expected);
}

TEST_F(ProcessRunnerTest, StandardInputIsEmpty) {
    ASSERT_TRUE(start({QStringLiteral("stdin")}));
    ASSERT_TRUE(waitForEnd(3000));
    // The tool is expected to see end of input at once, with nothing to read, rather than waiting
    // on a terminal or an inherited pipe.
    EXPECT_TRUE(sawRead(QStringLiteral("read 0 bytes, then end of input")));
}

TEST_F(ProcessRunnerTest, RunsInTheWorkingFolder) {
    QTemporaryDir folder;
    ASSERT_TRUE(start({QStringLiteral("pwd")}, folder.path()));
    ASSERT_TRUE(waitForEnd());
    // The folder is compared in resolved form, since the temporary path may pass through a link
    // while the tool reports the real one.
    EXPECT_TRUE(sawRead(QFileInfo(folder.path()).canonicalFilePath()));
}

// program is built from the test's own temporary folder at run time. missingFolder makes the test
// pass a subfolder that is never created as the working folder.
struct StartFailure {
    const char* name;
    std::function<QString(const QTemporaryDir&)> program;
    bool missingFolder;

    // std::function cannot be printed, so gtest is given just the case name.
    friend void PrintTo(const StartFailure& failure, std::ostream* os) { *os << failure.name; }
};

class ProcessRunnerStartFailure : public ProcessRunnerTest,
                                  public ::testing::WithParamInterface<StartFailure> {};

TEST_P(ProcessRunnerStartFailure, ReturnsFalseAndSendsNoEvent) {
    QTemporaryDir dir;
    const QString program = GetParam().program(dir);
    const QString folder =
        GetParam().missingFolder ? dir.filePath(QStringLiteral("gone")) : QString();
    // Every case must fail inside start() itself, leaving nothing running and, even after 200 ms
    // of events, no read or end event.
    EXPECT_FALSE(runner->start(program, {QStringLiteral("exit"), QStringLiteral("0")}, folder));
    EXPECT_FALSE(runner->running());
    test::runEventsFor(200);
    EXPECT_TRUE(reads.isEmpty());
    EXPECT_TRUE(ends.isEmpty());
}

const StartFailure kStartFailures[] = {
    {"MissingProgram",
     [](const QTemporaryDir& d) { return d.filePath(QStringLiteral("lib/HandBrakeCLI")); }, false},
    {"UnknownNameInPath",
     [](const QTemporaryDir&) { return QStringLiteral("korvalin-no-such-tool"); }, false},
    {"EmptyProgram", [](const QTemporaryDir&) { return QString(); }, false},
    {"NotExecutable",
     [](const QTemporaryDir& d) {
         // The file gets a script header but keeps default permissions without the execute bit, so
         // start() is expected to refuse it up front.
         QFile file(d.filePath(QStringLiteral("tool")));
         file.open(QIODevice::WriteOnly);
         file.write("#!/bin/sh\n");
         return file.fileName();
     },
     false},
    {"FolderAsProgram", [](const QTemporaryDir& d) { return d.path(); }, false},
    {"MissingWorkingFolder", [](const QTemporaryDir&) { return kFakeTool; }, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProcessRunnerStartFailure, ::testing::ValuesIn(kStartFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// The file passes the checks of start() and fails only in the child, which
// Qt reports after start() has returned: the run ends once, as a crash.
TEST_F(ProcessRunnerTest, ProgramThatCannotBeExecutedStartsAndEndsOnceAsACrash) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("not-a-program")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is text, not a program\n");
    file.close();
    // Setting the execute bit lets the file pass start()'s checks, so the failure only happens
    // when the child tries to run it.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(runner->start(file.fileName(), {}, {}));
    ASSERT_TRUE(waitForEnd());
    // Another 100 ms of events, so a second end event for the same failed run would be caught.
    test::runEventsFor(100);
    EXPECT_EQ(ends, QList<int>{-1});
    EXPECT_FALSE(runner->running());
}

TEST_F(ProcessRunnerTest, SecondStartWhileRunningIsRefused) {
    ASSERT_TRUE(start({QStringLiteral("hang")}));
    // While the first run hangs, a second start is refused, and it adds no end event of its own:
    // after stop, exactly one end remains.
    EXPECT_FALSE(start({QStringLiteral("exit"), QStringLiteral("0")}));
    runner->stop();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(ends.size(), 1);
}

TEST_F(ProcessRunnerTest, EndHandlerMayStartTheNextRun) {
    int runs = 0;
    bool runningInEnd = true;
    // An empty read handler: this run's output is dropped, and only ends matter.
    runner->setEvents({{}, [&](int) {
                           runningInEnd = runner->running();
                           if (++runs == 1)
                               EXPECT_TRUE(start({QStringLiteral("exit"), QStringLiteral("3")}));
                           else
                               ends.append(3);
                       }});
    ASSERT_TRUE(start({QStringLiteral("exit"), QStringLiteral("0")}));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(runs, 2);
    // running() must already be false when the end handler runs; the initial true would reveal a
    // handler that never ran.
    EXPECT_FALSE(runningInEnd);
    EXPECT_FALSE(runner->running());
}

// A handler may run a nested event loop; reports must neither nest nor
// come out of order.
TEST_F(ProcessRunnerTest, HandlerRunningAnEventLoopGetsReportsInOrderAndUnnested) {
    int depth = 0;
    int deepest = 0;
    runner->setEvents({[&](const QString& text, bool startsOnNewLine) {
                           // depth counts handler calls that are still active. A value above 1
                           // would mean the runner delivered a report while the nested loop at the
                           // next line was still running.
                           deepest = std::max(deepest, ++depth);
                           reads.append({text, startsOnNewLine});
                           test::runEventsFor(40);
                           --depth;
                       },
                       [&](int exitCode) {
                           EXPECT_EQ(depth, 0);
                           ends.append(exitCode);
                       }});
    ASSERT_TRUE(start({QStringLiteral("progress")}));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(ends, QList<int>{0});
    // The percentages come in the order written, the last one included.
    QList<double> percentages;
    for (const ConsoleReport& report : reads)
        if (report.text.startsWith(QLatin1String("Encoding: task 1 of 1, ")))
            percentages.append(report.text.mid(23).section(QLatin1Char(' '), 0, 0).toDouble());
    ASSERT_FALSE(percentages.isEmpty());
    // Non-decreasing percentages show that the nested loops did not reorder the reports.
    EXPECT_TRUE(std::is_sorted(percentages.begin(), percentages.end()));
    EXPECT_EQ(percentages.last(), 99.80);
    // The run's last report is the empty tail after the final line feed, flagged as starting on a
    // new line.
    EXPECT_EQ(reads.last(), (ConsoleReport{QString(), true}));
}

TEST_F(ProcessRunnerTest, ReadHandlerMayStopTheTool) {
    runner->setEvents({[&](const QString& text, bool) {
                           // stop() is called from inside a read event. The run must still end
                           // exactly once, within 2000 ms.
                           if (text == QLatin1String("hanging"))
                               runner->stop();
                       },
                       [&](int exitCode) { ends.append(exitCode); }});
    ASSERT_TRUE(start({QStringLiteral("hang")}));
    ASSERT_TRUE(waitForEnd(2000));
    EXPECT_EQ(ends.size(), 1);
}

TEST_F(ProcessRunnerTest, ReadHandlerMayDestroyTheRunner) {
    runner->setEvents({[&](const QString& text, bool) {
                           reads.append({text, false});
                           // The runner is destroyed from inside its own read event. No further
                           // read and no end event may follow, and the tool must have been reaped.
                           runner.reset();
                       },
                       [&](int exitCode) { ends.append(exitCode); }});
    ASSERT_TRUE(start({QStringLiteral("hang")}));
    // The pid is taken right after start, since the first read event already deletes the runner.
    const qint64 pid = runner->processId();
    ASSERT_TRUE(test::runEventsUntil([&] { return !runner; }, 5000));
    test::runEventsFor(50);
    EXPECT_EQ(reads.size(), 1);
    EXPECT_TRUE(ends.isEmpty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1").arg(pid)));
}

TEST_F(ProcessRunnerTest, EndHandlerMayDestroyTheRunner) {
    runner->setEvents({{}, [&](int exitCode) {
                           ends.append(exitCode);
                           // The runner is destroyed from inside its own end event. The 50 ms of
                           // events afterwards give any work still queued for it a chance to run.
                           runner.reset();
                       }});
    ASSERT_TRUE(start({QStringLiteral("exit"), QStringLiteral("0")}));
    ASSERT_TRUE(waitForEnd());
    test::runEventsFor(50);
    EXPECT_EQ(ends, QList<int>{0});
}

TEST_F(ProcessRunnerTest, WithoutReadHandlerOutputIsDropped) {
    // With no read handler, output is dropped, but the run must still end normally with code 0.
    runner->setEvents({{}, [this](int exitCode) { ends.append(exitCode); }});
    ASSERT_TRUE(start({QStringLiteral("progress")}));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(ends, QList<int>{0});
}

TEST_F(ProcessRunnerTest, DestroyingTheRunnerKillsAndReapsItsTool) {
    ASSERT_TRUE(start({QStringLiteral("hang")}));
    ASSERT_TRUE(waitForRead(QStringLiteral("hanging")));
    const qint64 pid = runner->processId();
    ASSERT_GT(pid, 0);
    runner.reset();
    // /proc/<pid> must be gone as soon as reset() returns, so destruction both kills and reaps the
    // tool synchronously, and sends no end event.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1").arg(pid))) << "not reaped";
    EXPECT_TRUE(ends.isEmpty());
}

// The check in TearDown would miss a leaked process if the warning never
// reached the handler.
TEST(QtWarningCheck, SeesQProcessDestroyedWhileRunning) {
    // Destroys a running QProcess on purpose and expects the message handler to have recorded Qt's
    // warning about it.
    const qsizetype before = test::qtWarnings().size();
    {
        QProcess process;
        process.start(kFakeTool, {QStringLiteral("hang")});
        ASSERT_TRUE(process.waitForStarted());
    }
    const QStringList seen = test::qtWarnings().mid(before);
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const QString& w) {
        return w.contains(QLatin1String("Destroyed while process"));
    }));
}

TEST_F(ProcessRunnerTest, AFeederWritesIntoTheToolsInput) {
    // The feeder's standard output goes into the tool's input. The tool copies it through, so each
    // line the feeder prints arrives as a read.
    ASSERT_TRUE(runner->startFed(QStringLiteral("/bin/sh"),
                                 {QStringLiteral("-c"), QStringLiteral("printf 'one\\ntwo\\n'")},
                                 QStringLiteral("/bin/cat"), {}, {}));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(ends, QList<int>{0});
    EXPECT_TRUE(sawRead(QStringLiteral("one")));
    EXPECT_TRUE(sawRead(QStringLiteral("two")));
}

TEST_F(ProcessRunnerTest, StopEndsTheFeederWithTheTool) {
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("feeder.pid"));
    ASSERT_TRUE(runner->startFed(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("echo $$ > \"$0\"; exec sleep 30"), pidFile},
        QStringLiteral("/bin/cat"), {}, {}));
    // The file exists once the redirect opens it, so the wait is for content, not just for the
    // file.
    ASSERT_TRUE(test::runEventsUntil([&] { return QFile(pidFile).size() > 0; }, 5000));
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const qint64 feeder = file.readAll().trimmed().toLongLong();
    runner->stop();
    ASSERT_TRUE(waitForEnd());
    // stop() is expected to end the feeder along with the tool, not only the process the runner
    // reads from.
    EXPECT_TRUE(test::runEventsUntil([&] { return processGone(feeder); }, 5000));
}

TEST_F(ProcessRunnerTest, AFeederThatCannotStartStartsNothing) {
    // When the feeder cannot start, the tool must not be left running alone: startFed returns
    // false and no end event follows.
    EXPECT_FALSE(runner->startFed(QStringLiteral("/no/such/decoder"), {},
                                  QStringLiteral("/bin/cat"), {}, {}));
    EXPECT_FALSE(runner->running());
    test::runEventsFor(200);
    EXPECT_TRUE(ends.isEmpty());
}

} // namespace
} // namespace kv
