/*
 * Decides whether lame can read a source by itself. When it cannot, builds ffmpeg's arguments to
 * decode the first audio stream to WAV on standard output, and builds the run log's line that
 * shows both tools as a pipe.
 */
#include "audio/AudioDecoder.h"

namespace kv {

namespace {

// Quotes empty arguments and those holding a blank, a quote or a slash: "-i" stays bare, "/music/a
// b.m4a" is quoted.
QString quotedIfNeeded(const QString& argument) {
    if (!argument.isEmpty() && !argument.contains(QLatin1Char(' ')) &&
        !argument.contains(QLatin1Char('"')) && !argument.contains(QLatin1Char('/')))
        return argument;
    return QLatin1Char('"') + argument + QLatin1Char('"');
}

} // namespace

// More than two channels refuses before any format is looked at. Names compare case-insensitively,
// and a Wave file whose audio is not "PCM" gives false.
bool lameReadsDirectly(const QString& containerFormat, const QString& audioFormat, int channels) {
    if (channels > 2)
        return false;
    const auto is = [](const QString& value, const char* name) {
        return value.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    const bool plainSamples = is(audioFormat, "PCM");
    if (is(containerFormat, "Wave") || is(containerFormat, "Wave64") ||
        is(containerFormat, "AIFF") || is(containerFormat, "AU"))
        return plainSamples;
    if (is(containerFormat, "FLAC"))
        return is(audioFormat, "FLAC");
    if (is(containerFormat, "Ogg"))
        return is(audioFormat, "Vorbis");
    if (is(containerFormat, "MPEG Audio"))
        return is(audioFormat, "MPEG Audio");
    return false;
}

QStringList decoderArguments(const QString& input, bool downmix) {
    // "0:a:0" picks the first audio stream of the first input.
    QStringList args{QStringLiteral("-nostdin"),
                     QStringLiteral("-loglevel"),
                     QStringLiteral("error"),
                     QStringLiteral("-i"),
                     input,
                     QStringLiteral("-map"),
                     QStringLiteral("0:a:0")};
    if (downmix)
        args << QStringLiteral("-ac") << QStringLiteral("2");
    // The final "-" sends the WAV stream to standard output, which lame reads.
    args << QStringLiteral("-f") << QStringLiteral("wav") << QStringLiteral("-");
    return args;
}

QString decodedLameCommandText(const QString& appFolder, const QStringList& decoderArgs,
                               const QString& bitrateArgs, const QString& output) {
    QString text = QStringLiteral(" \"") + appFolder + QStringLiteral("lib/ffmpeg\"");
    for (const QString& arg : decoderArgs)
        text += QLatin1Char(' ') + quotedIfNeeded(arg);
    // lame's "-" input matches the standard input that the decoder feeds.
    return text + QStringLiteral(" | \"") + appFolder + QStringLiteral("lib/lame\" ") +
           bitrateArgs + QStringLiteral(" - \"") + output + QLatin1Char('"');
}

} // namespace kv
