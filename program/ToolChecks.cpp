/*
 * Checks at start-up that the tools in the lib folder are present and loadable. Each missing one
 * is reported in the run log and as an error message.
 */
#include "program/ToolChecks.h"

#include "app/AppContext.h"
#include "app/Language.h"
#include "app/LanguageTextNumbers.h"
#include "app/MessageSink.h"
#include "app/RunLog.h"
#include "state/JobState.h"

#include <QFileInfo>

namespace kv {

namespace {

bool isProgram(const QString& path) {
    const QFileInfo info(path);
    // Only existence as a regular file is checked; the execute permission is not.
    return info.exists() && info.isFile();
}

} // namespace

bool checkTools(AppContext& ctx, const std::function<bool()>& loadMediaInfo, bool ripperAvailable) {
    const QString lib = ctx.job.AppFolder + QStringLiteral("lib/");
    bool ok = true;
    // Each failure writes the log file at once, so its lines are on disk even if the program ends
    // right after the message.
    const auto fail = [&](const QString& line, const QString& message) {
        ctx.log.add(line);
        ctx.messages.show(message, MessageSink::Icon::Error);
        ctx.log.writeFile();
        ok = false;
    };
    if (!isProgram(lib + QStringLiteral("HandBrakeCLI")))
        fail(QStringLiteral(" ERROR while loading HandBrakeCLI.exe"),
             ctx.lang.text(LangSection::SPANEL, spanel_text::kEncoderMissing));
    // This runs even when the encoder is missing, so the library is loaded whatever the other
    // checks found.
    if (!loadMediaInfo())
        fail(QStringLiteral(" ERROR while loading MediaInfo.dll"),
             ctx.lang.text(LangSection::SPANEL, spanel_text::kMediaLibraryMissing));
    if (!isProgram(lib + QStringLiteral("youtube-dl")))
        fail(QStringLiteral(" ERROR while loading youtube-dl.exe"),
             ctx.lang.text(LangSection::SPANEL, spanel_text::kDownloaderMissing));
    if (!ripperAvailable)
        fail(QStringLiteral(" ERROR while loading: lib\\BASSCDRipper.dll!"),
             ctx.lang.text(LangSection::SPANEL, spanel_text::kToolMissing) +
                 QStringLiteral(" lib\\BASSCDRipper.dll!"));
    return ok;
}

} // namespace kv
