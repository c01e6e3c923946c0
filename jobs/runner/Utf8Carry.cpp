#include "jobs/runner/Utf8Carry.h"

namespace kv {

namespace {

// The number of bytes at the end of `bytes` that start a character whose
// remaining bytes have not arrived yet.
qsizetype unfinishedTail(const QByteArray& bytes) {
    const qsizetype size = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: look further back for the lead
        int length = 1;
        if (byte >= 0xF0 && byte <= 0xF4)
            length = 4;
        else if (byte >= 0xE0 && byte <= 0xEF)
            length = 3;
        else if (byte >= 0xC2 && byte <= 0xDF)
            length = 2;
        return length > back ? back : 0;
    }
    return 0;
}

} // namespace

QString Utf8Carry::decode(QByteArrayView bytes) {
    held_.append(bytes.data(), bytes.size());
    const qsizetype complete = held_.size() - unfinishedTail(held_);
    QString text = QString::fromUtf8(held_.constData(), complete);
    held_.remove(0, complete);
    return text;
}

QString Utf8Carry::finish() {
    QString text = QString::fromUtf8(held_);
    held_.clear();
    return text;
}

} // namespace kv
