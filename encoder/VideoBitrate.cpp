/*
 * Settles the video bitrate a job encodes with and the encoder's bitrate argument, with helpers to
 * parse, ladder and round bitrates. buildVideoBitrateArgs treats the text already in
 * VideoBitrateArgs as the source's rate, may move the panel's bitrate to a ladder value, the
 * source's rate or a cap, and pushes changes to the spin. It then leaves "-b N" for the custom
 * profile, else nothing.
 */
#include "encoder/VideoBitrate.h"

#include "app/RunLog.h"
#include "encoder/AudioArgs.h"
#include "encoder/Presets.h"
#include "state/JobState.h"

#include <array>
#include <cmath>

namespace kv {

namespace {

int roundToMultiple(int value, int step) {
    const int quotient = value / step;
    const int rest = value % step;
    int rounded = quotient;
    // Ties go to the even quotient: 1250 by 100 gives 1200, 1350 gives 1400.
    if (2 * rest > step || (2 * rest == step && quotient % 2 != 0))
        ++rounded;
    return rounded * step;
}

} // namespace

std::optional<int> sourceRate(const QString& text) {
    bool ok = false;
    // Only a whole decimal number passes; "1500.5" or empty text gives nullopt.
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

int wholeBitrate(double value) {
    // nearbyint in the default rounding mode sends halves to even: 2.5 gives 2, 3.5 gives 4.
    return int(std::nearbyint(value));
}

std::optional<int> ladderBitrate(int sourceWidth) {
    struct Row {
        int width;
        int rate;
    };
    static constexpr std::array<Row, 11> kLadder{{
        {240, 700},
        {320, 800},
        {640, 1800},
        {720, 2100},
        {1280, 4000},
        {1440, 5000},
        {1920, 6000},
        {2048, 6500},
        {3840, 15000},
        {4096, 20000},
        {7680, 30000},
    }};
    std::optional<int> rate;
    // Rows ascend, so the last row reached wins: width 1000 gives 2100, 1280 gives 4000, 200 gives
    // nullopt.
    for (const Row& row : kLadder)
        if (sourceWidth >= row.width)
            rate = row.rate;
    return rate;
}

void buildVideoBitrateArgs(const BuildContext& ctx) {
    JobInputs& in = ctx.job.inputs;
    QString& args = ctx.job.pieces.VideoBitrateArgs;
    const bool custom = in.profile == kCustomProfile;
    // The value the job encodes with, shown in the spin.
    const auto setBitrate = [&ctx, &in](double value) {
        // boundedVideoBitrate limits the value first; an unchanged value leaves the spin alone.
        value = in.boundedVideoBitrate(value);
        if (value == in.videoBitrate)
            return;
        in.videoBitrate = value;
        if (ctx.job.display.videoBitrate)
            ctx.job.display.videoBitrate(value);
    };

    if (in.autoBitrate) {
        const int width = sourceRate(ctx.job.facts.SourceWidth).value_or(0);
        if (width != 0)
            if (const std::optional<int> rate = ladderBitrate(width))
                setBitrate(*rate);
        ctx.log.add(QStringLiteral(" Auto Video Bitrate enabled: %") +
                    QString::number(qint64(std::trunc(in.videoBitrate))) + QLatin1Char('%'));
    }

    if (in.originalBitrate) {
        // A source rate that is not a whole number keeps the spin value, and
        // the custom profile then passes that value instead of the bad text.
        if (const std::optional<int> source = sourceRate(args)) {
            // The source rate replaces the panel's, bounded, while the custom argument keeps the
            // source text as it stood, e.g. "-b 3000".
            setBitrate(*source);
            if (custom)
                args = QStringLiteral("-b ") + args;
        } else if (custom) {
            args = QStringLiteral("-b ") + QString::number(wholeBitrate(in.videoBitrate));
        }
        ctx.log.add(QStringLiteral(" Video bitrate: original used."));
    } else {
        // An unknown source rate caps at 2500. Example: a ladder value of 4000 with source "1800"
        // drops to 1800.
        const int cap = sourceRate(args).value_or(kUnknownSourceBitrate);
        if (cap < in.videoBitrate) {
            setBitrate(cap);
            ctx.log.add(
                QStringLiteral(" Video bitrate: the auto bitrate is higher than the original."));
        }
        if (custom)
            args = QStringLiteral("-b ") + QString::number(wholeBitrate(in.videoBitrate));
        ctx.log.add(QStringLiteral(" Video bitrate: %") + args + QLatin1Char('%'));
    }

    // Other profiles encode at constant quality, so no -b argument is passed, though the spin
    // keeps the chosen value.
    if (!custom) {
        args.clear();
        ctx.log.add(QStringLiteral(" Video bitrate: constant quality used."));
    }
}

void buildBitrateAndAudioArgs(const BuildContext& ctx) {
    buildVideoBitrateArgs(ctx);
    buildAudioArgs(ctx);
}

int roundBitrate(int value) {
    struct Band {
        int from;
        int to;
        int keepMultiple;
        int step;
    };
    // Example: 1234 rounds to 1200; 15500 to 16000 (a tie, odd quotient 15); values from 1000000
    // up, or below 0, come back unchanged.
    static constexpr std::array<Band, 4> kBands{{
        {0, 1000, 100, 100},
        {1000, 10000, 1000, 100},
        {10000, 100000, 10000, 1000},
        {100000, 1000000, 100000, 10000},
    }};
    // Each band sees the result of the one before (950 -> 1000 stays).
    for (const Band& band : kBands)
        if (value >= band.from && value < band.to && value % band.keepMultiple != 0)
            value = roundToMultiple(value, band.step);
    return value;
}

} // namespace kv
