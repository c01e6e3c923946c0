#pragma once

#include <QByteArray>
#include <QString>

namespace kv {

class SettingsFile;

// The passphrase the stored password is enciphered with: key "PasswordKey"
// of [Korvalin] in kv.ini, read with the built-in value as its default. It
// is a key, so it never goes to the log.
QByteArray archivePassphrase(const SettingsFile& settings);
QByteArray builtInArchivePassphrase();

// The value of key "Password": the trimmed text as Windows-1252 bytes (or,
// when 1252 cannot hold it, a UTF-8 byte-order mark and its UTF-8 bytes),
// padded with n bytes of value n (1..8), Blowfish-ECB (standard big-endian
// words) under the passphrase, Base64. Blanks only give an empty value.
QString encipherStoredPassword(const QString& typed, const QByteArray& passphrase);
// The reverse: padding is removed only when well formed; a damaged value
// gives whatever bytes result, never an error.
QString decipherStoredPassword(const QString& stored, const QByteArray& passphrase);
// Whether the stored value deciphers under the passphrase to well-formed
// padding: a value stored under another PasswordKey almost never does, and
// an archive made with what it gives would not open with the user's password.
bool storedPasswordReadable(const QString& stored, const QByteArray& passphrase);

} // namespace kv
