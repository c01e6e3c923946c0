/*
 * Derives a keyed check value from the enciphered password text and the passphrase, and uses it to
 * confirm that a stored password really deciphers under that passphrase.
 */
#include "jobs/archive/PasswordCheck.h"

#include "jobs/archive/StoredPassword.h"

#include <QMessageAuthenticationCode>

namespace kv {

QString passwordCheckValue(const QString& stored, const QByteArray& passphrase) {
    const QByteArray mac = QMessageAuthenticationCode::hash(
        QByteArrayLiteral("Korvalin password check\n") + stored.toLatin1(), passphrase,
        QCryptographicHash::Sha256);
    // The first 8 bytes of the HMAC-SHA256, as 16 lowercase hex digits.
    return QString::fromLatin1(mac.left(8).toHex());
}

bool storedPasswordConfirmed(const QString& stored, const QString& check,
                             const QByteArray& passphrase) {
    if (!storedPasswordReadable(stored, passphrase))
        return false;
    // An empty check accepts on the padding test alone. The check is trimmed, so blanks around it
    // in the file do not fail the match.
    return check.isEmpty() || check.trimmed() == passwordCheckValue(stored, passphrase);
}

} // namespace kv
