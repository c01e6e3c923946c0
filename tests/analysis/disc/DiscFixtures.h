#pragma once

#include <QString>

namespace kv::test {

// Tiny discs made with ffmpeg, dvdauthor and genisoimage once per machine,
// in $TMPDIR/korvalin-discs-N, and shared by every test process. Tests only
// read them.
struct DiscFixtures {
    QString dvdFolder;    // HOLIDAY/VIDEO_TS: a 2 s PAL DVD
    QString dvdImage;     // holiday.iso: the same DVD, volume id HOLIDAY_ISO
    QString vcdFolder;    // MPEGAV/AVSEQ01.DAT (1 s) and AVSEQ02.DAT (2 s)
    QString svcdFolder;   // SVCD, VCD, MPEG2/AVSEQ01.MPG and MPEGAV/AVSEQ01.DAT
    QString bluRayFolder; // BDMV with its metadata, STREAM/00000.m2ts (2 s) and 00001.m2ts (1 s)
    QString failure;      // what could not be made; empty when all is there
};

const DiscFixtures& discFixtures();

// Copies a folder tree; returns false on any failure.
bool copyFolder(const QString& from, const QString& to);

} // namespace kv::test
