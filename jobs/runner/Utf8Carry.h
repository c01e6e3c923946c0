#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kv {

// Decodes UTF-8 that arrives in pieces: a character split across two pieces
// is held back until its last byte has come, so it is never turned into two
// replacement characters.
class Utf8Carry {
public:
    // The characters completed by `bytes`.
    QString decode(QByteArrayView bytes);
    // What is left at the end of the stream; an unfinished character becomes
    // a replacement character.
    QString finish();
    bool pending() const { return !held_.isEmpty(); }

private:
    QByteArray held_;
};

} // namespace kv
