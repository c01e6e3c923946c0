#pragma once

#include "audio/rip/Mp3Tags.h"

#include <QString>

namespace kv {

// A ripped MP3 is written under its partial name, recorded as partial work,
// and takes its final name only once lame ended well and the file plays as
// long as the audio it was given.

// Claims the partial file lame writes for `finalPath`; empty when the name
// cannot be had (`error` says why).
QString claimRipPartial(const QString& finalPath, QString* error);

// Lame has ended with `exitCode` on the whole audio of `audioBytes` bytes
// (CD audio): when it ended well and the file is as long as that audio, the
// file is tagged and takes `finalPath` (a free "_xxxxxx" name when that was
// taken meanwhile) and that path is returned. Otherwise the partial file is
// removed, empty is returned and `why` says what was wrong.
QString settleRipFile(const QString& finalPath, qint64 audioBytes, int exitCode,
                      const Mp3Tags& tags, QString* why);

// Removes the partial file of `finalPath` (a cancelled or failed file).
void dropRipPartial(const QString& finalPath);

} // namespace kv
