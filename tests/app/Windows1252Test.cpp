#include "app/Windows1252.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// Every byte reads as one character, and every character read back from a
// defined byte writes that byte again.
TEST(Windows1252, DefinedBytesRoundTrip) {
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, char(b));
        const QString text = fromWindows1252(byte);
        ASSERT_EQ(text.size(), 1);
        const bool undefined = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        if (undefined)
            continue;
        EXPECT_EQ(toWindows1252(text), byte) << b;
    }
}

// The undefined bytes read as the C1 controls, as Windows reads them; no
// character writes them, so a control becomes "?" and nothing is refused
// silently.
TEST(Windows1252, UndefinedBytesReadAsControlsAndAreNeverWritten) {
    EXPECT_EQ(fromWindows1252("\x81\x8D\x8F\x90\x9D"),
              QString::fromUtf8("\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"));
    char byte = 0;
    EXPECT_FALSE(windows1252Byte(0x0081, byte));
    EXPECT_FALSE(windows1252Byte(0x03A9, byte));
    EXPECT_TRUE(windows1252Byte(0x20AC, byte));
    EXPECT_EQ(byte, '\x80');
    EXPECT_EQ(toWindows1252(QString::fromUtf8("\xC2\x81\xCE\xA9")), QByteArray("??"));
}

} // namespace
} // namespace kv
