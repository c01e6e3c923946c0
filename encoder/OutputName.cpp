#include "encoder/OutputName.h"

#include "app/PartialFiles.h"
#include "app/RunLog.h"
#include "encoder/EncoderSteps.h"
#include "encoder/PictureOptions.h"
#include "encoder/Presets.h"
#include "state/JobState.h"

#include <QRandomGenerator>

namespace kv {

namespace {

void detail(const BuildContext& ctx, const QString& line) {
    if (ctx.job.LogDetails)
        ctx.log.add(line);
}

QString percentLine(const QString& label, const QString& value) {
    return label + QLatin1Char('%') + value + QLatin1Char('%');
}

} // namespace

QString randomGenerator(int length) {
    static const QString kAlphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    // One generator seeded once: reseeding from the clock on every call
    // would repeat the same text for calls within one clock tick.
    QString text;
    text.reserve(std::max(length, 0));
    for (int i = 0; i < length; ++i)
        text.append(kAlphabet.at(QRandomGenerator::global()->bounded(int(kAlphabet.size()))));
    return text;
}

int timeTextSeconds(const QString& timeText) {
    const QStringList groups = timeText.split(QLatin1Char(':'));
    auto group = [&groups](int i) {
        if (i >= groups.size())
            return 0;
        bool ok = false;
        const int value = groups[i].toInt(&ok);
        return ok ? value : 0;
    };
    return group(0) * 3600 + group(1) * 60 + group(2);
}

void timeProc(const BuildContext& ctx) {
    JobState& job = ctx.job;
    const QString none = QStringLiteral("00:00:00");
    QString t0 = none;
    QString t1 = none;
    if (job.SampleMode) {
        t1 = job.facts.CutStopText;
    } else if (!job.DiscJob && !job.AnalyseOnly) {
        t0 = job.EntryStartTime;
        t1 = job.EntryStopTime;
    }

    const int s0 = timeTextSeconds(t0);
    const int s1 = timeTextSeconds(t1);
    job.SampleStartSeconds = s1 / 2 - 30;

    CommandPieces& p = job.pieces;
    const QString start = QStringLiteral("--start-at duration:");
    const QString stop = QStringLiteral("--stop-at duration:");
    if (job.SampleMode) {
        p.StartTimeArgs = start + QString::number(job.SampleStartSeconds);
        p.StopTimeArgs = stop + QStringLiteral("60");
    } else {
        p.StartTimeArgs = s0 != 0 ? start + QString::number(s0) : QString();
        p.StopTimeArgs = s1 != 0 ? stop + QString::number(s1 - s0) : QString();
    }

    detail(ctx, percentLine(QStringLiteral(" User StartTime: "), t0));
    detail(ctx, percentLine(QStringLiteral(" User StopTime: "), t1));
    detail(ctx, percentLine(QStringLiteral(" Start time in sec: "), QString::number(s0)));
    detail(ctx, percentLine(QStringLiteral(" Stop time in sec: "), QString::number(s1)));
    detail(ctx, percentLine(QStringLiteral(" Sample Middle Time: "),
                            QString::number(job.SampleStartSeconds)));
}

QString uniqueOutputBase(const QString& folder, const QString& baseName, const QString& extension,
                         const std::function<QString()>& drawSuffix) {
    const QString plain = folder + baseName;
    QString base = plain;
    // Any entry takes a name, a link (even a dangling one) included: the
    // encoder would write through it.
    while (entryExists(base + QLatin1Char('.') + extension))
        base = plain + QLatin1Char('_') + drawSuffix();
    return base;
}

QString outputBaseName(const QString& fileName) {
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    if (dot != 0)
        return dot < 0 ? fileName : fileName.left(dot);
    // ".hidden.mp4" keeps ".hidden"; ".mp4" and "..mp4" keep their whole
    // name, so the film's name never is its extension alone.
    const qsizetype last = fileName.lastIndexOf(QLatin1Char('.'));
    const QString cut = fileName.left(last);
    return cut.isEmpty() || cut.count(QLatin1Char('.')) == cut.size() ? fileName : cut;
}

QString dvdBaseName(const JobState& job) {
    // A volume label is the disc's text: a NUL, another control character or
    // a "/" would make a path that names another file than the one meant.
    QString name = job.DiscLabel;
    for (QChar& c : name)
        if (c.unicode() < 0x20 || c == QChar(0x7F) || c == QLatin1Char('/'))
            c = QLatin1Char('_');
    return name.isEmpty() ? QStringLiteral("DVD") : name;
}

void buildOutputName(const BuildContext& ctx) {
    JobState& job = ctx.job;
    CommandPieces& p = job.pieces;
    p.InputPath = job.CurrentSource;
    p.HeightArgs.clear();

    timeProc(ctx);

    p.ContainerExt = containerExtension(ctx.job.inputs.formatItem, ctx.job.inputs.profile);
    detail(ctx, percentLine(QStringLiteral(" Output format: "), p.ContainerExt));

    const qsizetype slash = p.InputPath.lastIndexOf(QLatin1Char('/'));
    job.JobOutputFolder = p.InputPath.left(slash + 1);
    QString baseName = outputBaseName(p.InputPath.mid(slash + 1));

    if (!job.VideoOutputFolder.isEmpty()) {
        job.JobOutputFolder = job.VideoOutputFolder;
        // A folder written without its trailing "/" must not glue the folder's
        // last name to the file name.
        if (!job.JobOutputFolder.endsWith(QLatin1Char('/')))
            job.JobOutputFolder += QLatin1Char('/');
    }
    if (job.DvdDisc)
        baseName = dvdBaseName(job);

    if (job.SampleMode)
        p.OutputBase = job.JobOutputFolder + baseName + QStringLiteral("_sample");
    else
        p.OutputBase = uniqueOutputBase(job.JobOutputFolder, baseName, p.ContainerExt,
                                        [] { return randomGenerator(6); });

    if (job.DvdDisc && p.InputPath.endsWith(QLatin1Char('/')))
        p.InputPath.chop(1);

    detail(ctx, percentLine(QStringLiteral(" Saved filename with path: "),
                            p.OutputBase + QLatin1Char('.') + p.ContainerExt));

    pictureStep(ctx);

    if (ctx.outputNamed)
        ctx.outputNamed();
}

} // namespace kv
