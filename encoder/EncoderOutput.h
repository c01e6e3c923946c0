#pragma once

#include "encoder/BuildContext.h"

#include <QString>

namespace kv {

struct CommandPieces;

// Reserves the partial file the encoder is to write (see claimEncoderOutput)
// and checks that it is the very name the encoder is given. Empty when it
// is; otherwise why not, and nothing stays reserved.
QString reserveEncoderOutput(const BuildContext& ctx);

// The output base the encoder is given: the reserved partial name of
// OutputBase + "." + ContainerExt without that extension.
QString encoderWrittenBase(const CommandPieces& pieces);

} // namespace kv
