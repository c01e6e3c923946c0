#pragma once

#include <QColor>

class QPainter;

namespace kv::art {

// The white signs drawn on the round buttons, each in a 24 x 24 box whose
// centre is the button's centre; `ink` is the sign's colour and `ground`
// the button's (for holes cut into a sign).
enum class Glyph {
    Convert,
    Stop,
    Sample,
    Info,
    AudioCd,
    DiscFolder,
    Download,
    VideoSettings,
    AudioSettings,
    List,
    Close,
    Minimize,
    Add,
    Remove,
    RemoveAll,
    First,
    Up,
    Down,
    Last,
    Folder,
    SubtitleFile,
    Home,
    Social,
    Donate,
};

void drawGlyph(QPainter& p, Glyph glyph, const QColor& ink, const QColor& ground);

} // namespace kv::art
