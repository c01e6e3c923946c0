#pragma once

#include <QByteArray>
#include <QString>

namespace kv {

// A short value stored beside the enciphered password (key "PasswordCheck")
// that ties it to the PasswordKey it was enciphered with: with a changed
// key the padding of the deciphered bytes is well formed about once in 260
// keys, this check fails for all but one in 2^64.
QString passwordCheckValue(const QString& stored, const QByteArray& passphrase);

// Whether `stored` deciphers under `passphrase` to the password the user
// typed: its check value matches, or, for a kv.ini written before there was
// one (`check` empty), its padding is well formed.
bool storedPasswordConfirmed(const QString& stored, const QString& check,
                             const QByteArray& passphrase);

} // namespace kv
