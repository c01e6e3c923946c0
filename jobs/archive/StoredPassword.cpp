#include "jobs/archive/StoredPassword.h"

#include "app/SettingsFile.h"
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
    return QByteArrayLiteral("KorvalinArchivePassphraseKv");
}

QByteArray archivePassphrase(const SettingsFile& settings) {
    const QString value = settings.read(QStringLiteral("Korvalin"), QStringLiteral("PasswordKey"),
                                        QString::fromLatin1(builtInArchivePassphrase()));
    return toWindows1252(value.trimmed());
}

QString encipherStoredPassword(const QString& typed, const QByteArray& passphrase) {
    QByteArray plain = toWindows1252(typed.trimmed());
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
    return fromWindows1252(decipherBytes(stored, passphrase, padded));
}

bool storedPasswordReadable(const QString& stored, const QByteArray& passphrase) {
    bool padded = false;
    const QByteArray plain = decipherBytes(stored, passphrase, padded);
    // A stored password was trimmed and not empty.
    return padded && !plain.isEmpty() && plain.trimmed().size() == plain.size();
}

} // namespace kv
