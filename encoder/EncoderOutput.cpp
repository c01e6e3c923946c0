/*
 * Reserves the encoder's partial output file and checks that the base name given to the encoder
 * maps back to that file.
 */
#include "encoder/EncoderOutput.h"

#include "app/PartialFiles.h"
#include "app/SystemError.h"
#include "encoder/CommandLine.h"
#include "state/JobState.h"

#include <cerrno>

namespace kv {

namespace {

QString finalPathOf(const CommandPieces& p) {
    return p.OutputBase + QLatin1Char('.') + p.ContainerExt;
}

} // namespace

QString encoderWrittenBase(const CommandPieces& pieces) {
    // Drops ContainerExt and its dot from the end of the partial path.
    return partialPathFor(finalPathOf(pieces)).chopped(pieces.ContainerExt.size() + 1);
}

QString reserveEncoderOutput(const BuildContext& ctx) {
    const CommandPieces& p = ctx.job.pieces;
    if (!claimEncoderOutput(ctx)) {
        // errno is copied at once, before building the message makes calls that could change it.
        const int e = errno;
        return (e == ENAMETOOLONG ? QStringLiteral("the name is too long for its folder: ")
                                  : QStringLiteral("the output name could not be reserved: ")) +
               finalPathOf(p) + QStringLiteral(" (") + systemError(e) + QLatin1Char(')');
    }
    // p refers to the pieces claimEncoderOutput may have renamed, so the new OutputBase is used
    // from here on.
    const QString partial = partialPathFor(finalPathOf(p));
    if (encoderWrittenBase(p) + QLatin1Char('.') + p.ContainerExt != partial) {
        dropPartialFile(partial);
        return QStringLiteral("the output name has no extension of its own: ") + finalPathOf(p);
    }
    return {};
}

} // namespace kv
