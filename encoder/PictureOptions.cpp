/*
 * Sets the picture pieces of the encoder's command line (crop, decomb, detelecine, tune, width and
 * height), rebuilds the resize list from the source width, and maps source frame rates to rate
 * options. pictureStep sets the switches first and calls widthAndHeight last. widthAndHeight reads
 * the resize text and resize items that rebuildResizeList leaves in the job's inputs.
 */
#include "encoder/PictureOptions.h"

#include "app/Language.h"
#include "app/LanguageTextNumbers.h"
#include "app/RunLog.h"
#include "encoder/EncoderSteps.h"
#include "encoder/Presets.h"
#include "state/JobState.h"

#include <array>

namespace kv {

namespace {

int toIntOrZero(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

void detail(const BuildContext& ctx, const QString& line) {
    if (ctx.job.LogDetails)
        ctx.log.add(line);
}

constexpr std::array<int, 10> kResizeWidths{240, 320, 640, 720, 1280, 1920, 2048, 3840, 4096, 7680};

// The list item text for a width, such as "720 px"; this same text is searched for in the resize
// items and cut off the resize text.
QString pxItem(int width) {
    return QString::number(width) + QStringLiteral(" px");
}

// Width and height by the resize choice and the profile. WidthArgs is not
// emptied first: when no rule applies it keeps the previous job's value.
void widthAndHeight(const BuildContext& ctx) {
    const SourceFacts& facts = ctx.job.facts;
    CommandPieces& p = ctx.job.pieces;
    const JobInputs& in = ctx.job.inputs;

    QString r = in.resizeText;
    const qsizetype px = r.indexOf(QStringLiteral(" px"));
    if (px >= 0)
        r.truncate(px);

    if (facts.SourceWidth == QStringLiteral("0")) {
        p.WidthArgs.clear();
        detail(ctx, QStringLiteral(" Width string: None"));
        return;
    }
    const int w = toIntOrZero(facts.SourceWidth);
    const int chosen = toIntOrZero(r);
    const QString widthOption = QStringLiteral("-w ");
    // The source width is kept when it equals the choice, and the choice is taken when the source
    // is wider. A choice wider than the source sets nothing here.
    if (w == chosen)
        p.WidthArgs = widthOption + facts.SourceWidth;
    if (w > chosen)
        p.WidthArgs = widthOption + r;
    // This check must follow the comparisons: a label that is not a number reads as 0, so for any
    // positive source width the line above has just put the label itself after -w.
    if (r == ctx.lang.text(LangSection::SPANEL, spanel_text::kOriginalSize))
        p.WidthArgs = widthOption + facts.SourceWidth;

    struct FixedSize {
        int profile;
        int width;
        const char* height;
    };
    static constexpr std::array<FixedSize, 3> kFixed{{
        {kProfile480p, 720, "480"},
        {kProfile576p, 720, "576"},
        {kProfile720p, 1280, "720"},
    }};
    const int profile = in.profile;
    // A fixed size applies only when the profile matches and its width is among the resize items.
    // For the 720p profile with "1280 px" listed and a source 720 high, this gives "-w 1280" and
    // "-l 720"; otherwise HeightArgs stays as buildOutputName cleared it.
    for (const FixedSize& fixed : kFixed) {
        if (profile != fixed.profile || !in.resizeItems.contains(pxItem(fixed.width)))
            continue;
        p.WidthArgs = widthOption + QString::number(fixed.width);
        if (facts.SourceHeight == QLatin1String(fixed.height))
            p.HeightArgs = QStringLiteral("-l ") + QLatin1String(fixed.height);
    }
    detail(ctx, QStringLiteral(" Width string: ") + p.WidthArgs);
}

} // namespace

QString tuneOption(int tuneItem) {
    switch (tuneItem) {
    case 1:
        return QStringLiteral("--x264-tune film");
    case 2:
        return QStringLiteral("--x264-tune animation");
    default:
        return {};
    }
}

void pictureStep(const BuildContext& ctx) {
    CommandPieces& p = ctx.job.pieces;
    // No crop gives an explicit zero crop; an empty piece leaves cropping to the encoder, which is
    // logged as Auto.
    if (ctx.job.inputs.noCrop) {
        p.CropArgs = QStringLiteral("--crop 0:0:0:0");
        detail(ctx, QStringLiteral(" Crop: ") + p.CropArgs);
    } else {
        p.CropArgs.clear();
        detail(ctx, QStringLiteral(" Crop: Auto"));
    }

    if (ctx.job.inputs.decomb) {
        p.DecombArgs = QStringLiteral("--decomb");
        detail(ctx, QStringLiteral(" Decomb: ") + p.DecombArgs);
    } else {
        p.DecombArgs.clear();
        detail(ctx, QStringLiteral(" Decomb: None"));
    }

    const QString& standard = ctx.job.facts.SourceStandard;
    // Detelecine is set for any known standard other than PAL; an empty standard gives none.
    p.DetelecineArgs = !standard.isEmpty() && standard != QStringLiteral("PAL")
                           ? QStringLiteral("--detelecine")
                           : QString();
    detail(ctx, QStringLiteral(" Detelecine: %") + p.DetelecineArgs + QLatin1Char('%'));

    p.TuneArgs = tuneOption(ctx.job.inputs.tuneItem);

    widthAndHeight(ctx);
}

void rebuildResizeList(const BuildContext& ctx) {
    bool ok = false;
    const int width = ctx.job.facts.SourceWidth.toInt(&ok);
    // An unreadable or zero width, or a size the user picked, leaves the list and the choice
    // untouched.
    if (!ok || width == 0 || ctx.job.inputs.sizeChosen)
        return;
    QStringList items{ctx.lang.text(LangSection::SPANEL, spanel_text::kOriginalSize)};
    // Only widths up to the source's are offered. For a width of 1000 the list is the
    // original-size label, 240, 320, 640 and 720 px, and the choice returns to the label.
    for (int step : kResizeWidths)
        if (width >= step)
            items.append(pxItem(step));
    ctx.job.inputs.resizeItems = items;
    ctx.job.inputs.resizeText = items.first();
    if (ctx.job.display.sizeList)
        ctx.job.display.sizeList(items);
}

QString frameRateOption(const QString& sourceFrameRate) {
    struct Row {
        const char* text;
        const char* option;
    };
    static constexpr std::array<Row, 12> kRows{{
        {"5.000", "-r 5"},
        {"10.000", "-r 10"},
        {"12.000", "-r 12"},
        {"15.001", "-r 15"},
        {"23.976", "-r 23.976"},
        {"24.000", "-r 24"},
        {"25.000", "-r 25"},
        {"29.970", "-r 29.97"},
        {"30.000", "-r 30"},
        {"50.000", "-r 50"},
        {"59.940", "-r 59.94"},
        {"60.000", "-r 60"},
    }};
    // Exact text match only: "25" or "25.00" gives no option.
    for (const Row& row : kRows)
        if (sourceFrameRate == QLatin1String(row.text))
            return QLatin1String(row.option);
    return {};
}

} // namespace kv
