#include "jobs/archive/StoredPassword.h"

#include "app/SettingsKeys.h"
#include "app/Windows1252.h"

#include <nettle/blowfish.h>

#include <array>

namespace kv {

namespace {

constexpr int kBlock = BLOWFISH_BLOCK_SIZE;

bool setKey(blowfish_ctx& ctx, const QByteArray& passphrase) {
    QByteArray key = passphrase;
    if (key.size() < BLOWFISH_MIN_KEY_SIZE || key.size() > BLOWFISH_MAX_KEY_SIZE)
        key = builtInArchivePassphrase();
    // nettle answers 0 for a weak key but sets it all the same.
    blowfish_set_key(&ctx, std::size_t(key.size()),
                     reinterpret_cast<const std::uint8_t*>(key.constData()));
    return true;
}

} // namespace

QByteArray builtInArchivePassphrase() {
    return QByteArray(SettingsKeys::PasswordKey.fallback.latin1());
}

QByteArray archivePassphrase(const SettingsFile& settings) {
    return toWindows1252(readSetting(settings, SettingsKeys::PasswordKey).trimmed());
}

namespace {

const QByteArray kUtf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

// The bytes that are enciphered: Windows-1252 when it holds every character
// (the form older kv.ini files have), else the UTF-8 form behind a
// byte-order mark, so that "пароль" comes back as itself and not as "??????"
// (which would lock the archives made with it). A 1252 text that would
// begin with the mark's own bytes takes the UTF-8 form too.
QByteArray passwordPlainBytes(const QString& text) {
    const QByteArray ansi = toWindows1252(text);
    if (fromWindows1252(ansi) == text && !ansi.startsWith(kUtf8Mark))
        return ansi;
    return kUtf8Mark + text.toUtf8();
}

QString passwordFromPlainBytes(const QByteArray& plain) {
    if (plain.startsWith(kUtf8Mark)) {
        const QByteArray utf8 = plain.mid(kUtf8Mark.size());
        const QString text = QString::fromUtf8(utf8);
        if (text.toUtf8() == utf8)
            return text;
    }
    return fromWindows1252(plain);
}

} // namespace

QString encipherStoredPassword(const QString& typed, const QByteArray& passphrase) {
    QByteArray plain = passwordPlainBytes(typed.trimmed());
    if (plain.isEmpty())
        return {};
    const int pad = kBlock - int(plain.size() % kBlock);
    plain.append(pad, char(pad));
    blowfish_ctx ctx;
    setKey(ctx, passphrase);
    QByteArray sealed(plain.size(), '\0');
    blowfish_encrypt(&ctx, std::size_t(plain.size()),
                     reinterpret_cast<std::uint8_t*>(sealed.data()),
                     reinterpret_cast<const std::uint8_t*>(plain.constData()));
    return QString::fromLatin1(sealed.toBase64());
}

namespace {

// The deciphered bytes, and whether their padding was well formed (it is
// then removed).
QByteArray decipherBytes(const QString& stored, const QByteArray& passphrase, bool& padded) {
    padded = false;
    QByteArray sealed = QByteArray::fromBase64(stored.toLatin1());
    sealed.truncate(sealed.size() - sealed.size() % kBlock);
    if (sealed.isEmpty())
        return {};
    blowfish_ctx ctx;
    setKey(ctx, passphrase);
    QByteArray plain(sealed.size(), '\0');
    blowfish_decrypt(&ctx, std::size_t(sealed.size()),
                     reinterpret_cast<std::uint8_t*>(plain.data()),
                     reinterpret_cast<const std::uint8_t*>(sealed.constData()));
    const int n = std::uint8_t(plain.back());
    padded = n >= 1 && n <= kBlock;
    for (int i = 1; padded && i <= n; ++i)
        padded = std::uint8_t(plain[plain.size() - i]) == n;
    if (padded)
        plain.chop(n);
    return plain;
}

} // namespace

QString decipherStoredPassword(const QString& stored, const QByteArray& passphrase) {
    bool padded = false;
    return passwordFromPlainBytes(decipherBytes(stored, passphrase, padded));
}

bool storedPasswordReadable(const QString& stored, const QByteArray& passphrase) {
    bool padded = false;
    const QByteArray plain = decipherBytes(stored, passphrase, padded);
    // A stored password was trimmed and not empty.
    return padded && !plain.isEmpty() && plain.trimmed().size() == plain.size();
}

} // namespace kv
