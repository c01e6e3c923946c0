#pragma once

#include <QString>

namespace kv::test {

// Writes the Blu-ray metadata that a player library needs beside
// BDMV/STREAM/00000.m2ts under `root`: BDMV/index.bdmv (one movie title),
// BDMV/MovieObject.bdmv, BDMV/PLAYLIST/00000.mpls (one play item over the
// whole clip) and BDMV/CLIPINF/00000.clpi (stream attributes and the entry
// point map of the video key frames, which ffprobe lists). The clip must be
// H.264 video on PID 0x1011 with AC-3 audio on PID 0x1100 in 192-byte
// packets. Returns false when a file could not be written or probed.
bool writeBluRayMetadata(const QString& root);

} // namespace kv::test
