/*
 * Converts between Windows-1252 bytes and text, using one table for 0x80..0x9F in both directions;
 * every other byte is its Latin-1 character.
 */
#include "app/Windows1252.h"

#include <array>

namespace kv {

namespace {

// The characters at 0x80..0x9F; 0 marks the five undefined positions.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

QString fromWindows1252(const QByteArray& bytes) {
    // One character per byte, so the length is known in advance.
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // An undefined position falls back to its own byte value as a character.
        const bool mapped = b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0;
        text[i] = QChar(mapped ? kHigh[b - 0x80] : char16_t(b));
    }
    return text;
}

bool windows1252Byte(char16_t c, char& byte) {
    // ASCII and 0xA0..0xFF map directly: U+00E9 gives byte 0xE9.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        byte = char(c);
        return true;
    }
    // A linear search of the 32 entries; zero entries are skipped, so no character maps to an
    // undefined byte.
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] != 0 && kHigh[i] == c) {
            byte = char(0x80 + i);
            return true;
        }
    }
    return false;
}

QByteArray toWindows1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // windows1252Byte leaves the byte unchanged on failure, so the "?" stays.
        char byte = '?';
        windows1252Byte(c.unicode(), byte);
        out += byte;
    }
    return out;
}

} // namespace kv
