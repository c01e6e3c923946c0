/*
 * Turns a chosen disc folder or DVD image into a disc run. convertADiskFolderBtnClick recognises
 * the layout, stores the disc's kind flags, label, image and media folder in the job, then hands
 * control to processNextFile. processDiscCase later picks the output folder and calls
 * analyseDiscFolder, which lists the media folder, chooses the main file, analyses it through
 * analyseVideoSource and starts the encoder. CurrentSource carries the run through these steps:
 * first the media folder, then the main file, and briefly a temporary copy while a file inside an
 * image is analysed. setKind assigns all four disc flags together and currentKind reads them back.
 */
#include "analysis/disc/DiscJob.h"

#include "analysis/EncoderStart.h"
#include "analysis/JobBuild.h"
#include "analysis/VideoAnalysis.h"
#include "analysis/disc/DiscLayout.h"
#include "analysis/disc/DiscMount.h"
#include "analysis/disc/DiscSource.h"
#include "analysis/disc/IsoImage.h"
#include "app/AppContext.h"
#include "app/MountTable.h"
#include "app/ProgramHome.h"
#include "app/RunLog.h"
#include "encoder/EncoderSteps.h"
#include "state/JobState.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace kv {

namespace {

// Reads back the kind setKind stored; with no flag set it gives DiscKind::None, for which discType
// returns null.
DiscKind currentKind(const JobState& job) {
    if (job.DvdDisc)
        return DiscKind::Dvd;
    if (job.SvcdDisc)
        return DiscKind::Svcd;
    if (job.VcdDisc)
        return DiscKind::Vcd;
    if (job.BluRayDisc)
        return DiscKind::BluRay;
    return DiscKind::None;
}

// Assigns all four flags at once, so a kind left by an earlier run is cleared; DiscKind::None
// clears them all.
void setKind(JobState& job, DiscKind kind) {
    job.DvdDisc = kind == DiscKind::Dvd;
    job.SvcdDisc = kind == DiscKind::Svcd;
    job.VcdDisc = kind == DiscKind::Vcd;
    job.BluRayDisc = kind == DiscKind::BluRay;
}

// A size of -1 marks a file that cannot be found. largestFile compares it as a number, so an
// existing file of any size wins over it.
qint64 sizeOf(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.size() : -1;
}

struct Found {
    QString name; // relative to the media folder
    qint64 size = -1;
};

// The files of the main-file search with their sizes, from the folder or
// from the disc image.
QList<Found> searchFiles(const JobState& job, const DiscType& type) {
    QList<Found> found;
    const QString extension = QLatin1String(type.extension);
    if (!job.DiscImage.isEmpty()) {
        const IsoImage image(job.DiscImage);
        // CurrentSource is the image path, a slash, then the folder inside the image, so this cuts
        // out that folder: image "/d/film.iso" with source "/d/film.iso/VIDEO_TS" gives
        // "VIDEO_TS".
        const QString folder = job.CurrentSource.mid(job.DiscImage.size() + 1);
        const auto entries = image.list(folder);
        // An unreadable image or a missing folder yields an empty list, which analyseDiscFolder
        // reports as an unreadable source.
        if (!entries)
            return found;
        // Unlike the folder search, only this one folder of the image is looked at, not its
        // sub-folders.
        for (const IsoImage::Entry& entry : *entries)
            if (!entry.folder && entry.name.endsWith(extension, Qt::CaseInsensitive))
                found.append({entry.name, entry.size});
        // Sorted by name to match the name order of searchMainFiles, so largestFile picks the same
        // first file among equal sizes.
        std::sort(found.begin(), found.end(),
                  [](const Found& a, const Found& b) { return a.name < b.name; });
        return found;
    }
    for (const QString& name : searchMainFiles(job.CurrentSource, extension))
        found.append({name, sizeOf(job.CurrentSource + QLatin1Char('/') + name)});
    return found;
}

// The DVD's first title set's information file, or its backup, by the name
// the disc spells it; empty when there is neither.
QString titleSetInfo(const JobState& job) {
    // The IFO file is preferred; the BUP backup is tried only when no IFO is found.
    for (const QString& wanted : {QStringLiteral("VTS_01_0.IFO"), QStringLiteral("VTS_01_0.BUP")}) {
        if (!job.DiscImage.isEmpty()) {
            const IsoImage image(job.DiscImage);
            const auto entries = image.list(job.CurrentSource.mid(job.DiscImage.size() + 1));
            if (entries)
                for (const IsoImage::Entry& entry : *entries)
                    if (!entry.folder && entry.name.compare(wanted, Qt::CaseInsensitive) == 0)
                        return entry.name;
            // For an image the folder lookup below is skipped, and the next wanted name is tried
            // in the image.
            continue;
        }
        // childNamed returns the wanted name itself when no child matches, so the isFile check
        // decides whether the file exists.
        QString name = childNamed(job.CurrentSource, wanted);
        if (QFileInfo(job.CurrentSource + QLatin1Char('/') + name).isFile())
            return name;
    }
    return {};
}

bool isTitleSetInfo(const QString& path) {
    return path.endsWith(QLatin1String(".IFO"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".BUP"), Qt::CaseInsensitive);
}

// Reads the main file as a video file. A file inside a disc image is read
// from a copy: MediaInfo sees only files.
void analyseMainFile(AppContext& ctx) {
    JobState& job = ctx.job;
    if (job.DiscImage.isEmpty()) {
        analyseVideoSource(ctx);
        return;
    }
    // The temporary folder and the copy inside it are removed when this function returns, after
    // the analysis has read them.
    const QTemporaryDir copyFolder;
    const QString inside = job.CurrentSource.mid(job.DiscImage.size() + 1);
    // The copy keeps the file's own name: "VIDEO_TS/VTS_01_0.IFO" becomes "VTS_01_0.IFO" in the
    // temporary folder.
    const QString copy = copyFolder.filePath(QFileInfo(inside).fileName());
    const QString path = job.CurrentSource;
    // Only the small information file is copied; an image without one is not
    // a DVD the encoder could read.
    if (!copyFolder.isValid() || !isTitleSetInfo(inside) ||
        !IsoImage(job.DiscImage).extract(inside, copy)) {
        reportUnreadableSource(ctx);
        return;
    }
    // CurrentSource points at the copy only for the analysis, and is set back to the path inside
    // the image afterwards.
    job.CurrentSource = copy;
    analyseVideoSource(ctx);
    job.CurrentSource = path;
}

} // namespace

// Reads mount points from the system's table; the other overload takes the table text as a
// parameter.
bool convertADiskFolderBtnClick(AppContext& ctx, const QString& chosen,
                                const std::function<void()>& processNextFile) {
    return convertADiskFolderBtnClick(ctx, chosen, processNextFile, systemMountTable());
}

bool convertADiskFolderBtnClick(AppContext& ctx, const QString& chosen,
                                const std::function<void()>& processNextFile,
                                const QString& mountTable) {
    JobState& job = ctx.job;
    // The log is flushed and the disc flags and image are cleared before the cancel test, so a
    // cancelled dialog leaves no disc from an earlier run in the job.
    ctx.log.writeFile();
    setKind(job, DiscKind::None);
    job.DiscImage.clear();
    if (chosen.isEmpty())
        return false;

    const DiscSource source = findDiscSource(chosen, mountTable);
    const DiscType* type = discType(source.kind);
    // findDiscSource returns kind None for a folder with no layout, and discType has no entry for
    // None.
    if (!type)
        return false;
    job.DiscFolder = source.folder;
    job.DiscLabel = source.label;
    job.DiscImage = source.image;
    setKind(job, source.kind);
    // BluRayInput always ends with exactly one separator, whether or not the chosen folder had
    // one.
    if (source.kind == DiscKind::BluRay)
        job.BluRayInput = source.folder.endsWith(QLatin1Char('/'))
                              ? source.folder
                              : source.folder + QLatin1Char('/');
    // The run starts from the media folder; analyseDiscFolder later narrows CurrentSource to the
    // main file.
    job.CurrentSource = source.mediaFolder;

    ctx.log.add(QLatin1String(type->logLine));
    ctx.log.writeFile();
    job.DiscJob = true;
    // An empty processNextFile is allowed: the disc state is prepared but no run starts, and true
    // is still returned.
    if (processNextFile)
        processNextFile();
    return true;
}

bool processDiscCase(AppContext& ctx) {
    JobState& job = ctx.job;
    job.CurrentIndex = 0; // the disc is the run's only source
    ctx.log.add(QStringLiteral(" Disc mode processing..."));
    ctx.log.add(QStringLiteral(" File(") + QString::number(job.CurrentIndex) +
                QStringLiteral(") name: ") + job.CurrentSource);
    // An empty output folder, or one on an optical drive, is replaced by the program home's film
    // folder, which is created when needed.
    if (job.VideoOutputFolder.isEmpty() || isOnOpticalDrive(job.VideoOutputFolder)) {
        job.VideoOutputFolder = programHomeFor(job.AppFolder).filmFolder;
        QDir().mkpath(job.VideoOutputFolder);
        ctx.log.add(QStringLiteral(" Change output folder to: ") + job.VideoOutputFolder);
    } else {
        QDir().mkpath(job.VideoOutputFolder);
        ctx.log.add(QStringLiteral(" Output folder: ") + job.VideoOutputFolder);
    }
    // A disc run is never a sample, and a failure left by an earlier source must not stop this
    // one.
    job.SampleMode = false;
    job.JobFailed = false;
    return analyseDiscFolder(ctx);
}

bool analyseDiscFolder(AppContext& ctx) {
    JobState& job = ctx.job;
    // With no disc flag set there is no layout to search, so the job fails at once.
    const DiscType* type = discType(currentKind(job));
    if (!type) {
        job.JobFailed = true;
        return false;
    }

    ctx.log.add(QStringLiteral(" Listing files..."));
    // Each found name is relative to the media folder, so this folder path and slash are put in
    // front of it for the log lines and for the main file.
    const QString folder = job.CurrentSource + QLatin1Char('/');
    const QList<Found> found = searchFiles(job, *type);
    QList<qint64> sizes;
    for (const Found& file : found) {
        ctx.log.add(QLatin1Char(' ') + folder + file.name);
        sizes.append(file.size);
    }
    ctx.log.writeFile();

    // Example: sizes [700, 1000, 1000] give index 1, the first of the largest.
    const int largest = largestFile(sizes);
    if (largest < 0) {
        // Nothing to convert in the media folder: the unreadable source.
        reportUnreadableSource(ctx);
        return false;
    }
    QString mainFile = folder + found[largest].name;
    // On a DVD, the first title set's information file replaces the largest VOB as the file
    // analysed, when the disc has one.
    if (job.DvdDisc)
        if (const QString info = titleSetInfo(job); !info.isEmpty())
            mainFile = folder + info;
    job.CurrentSource = mainFile;

    ctx.log.add(QStringLiteral(" Analyse this: ") + job.CurrentSource);
    // Saved so that CurrentSource can be set back to the main file's path before naming, whatever
    // the analysis left in it.
    const QString inputPath = job.CurrentSource;
    ctx.log.writeFile();

    analyseMainFile(ctx);
    // The overall rate MediaInfo gives for an information file comes from
    // that file's own size, not from the film: the film's rate is unknown.
    if (isTitleSetInfo(mainFile) && job.facts.BitrateIsOverall)
        job.pieces.VideoBitrateArgs.clear();

    job.CurrentSource = inputPath;
    // Output naming runs even when the analysis failed or AnalyseOnly is set; only the encoder
    // start depends on those two.
    buildOutputName(jobBuild(ctx));
    if (!job.AnalyseOnly && !job.JobFailed)
        return buildAndStartEncoder(ctx);
    if (job.LogDetails)
        ctx.log.writeFile();
    return false;
}

} // namespace kv
