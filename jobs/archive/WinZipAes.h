#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

#include <nettle/hmac.h>
#include <nettle/nettle-meta.h>

namespace kv::zip {

// WinZip AES key strengths as the 0x9901 extra field numbers them.
enum class AesStrength : std::uint8_t { Aes128 = 1, Aes192 = 2, Aes256 = 3 };

// The authentication code stored after an entry's ciphertext, and the
// password verifier stored before it.
inline constexpr int kAesMacBytes = 10;
inline constexpr int kAesVerifierBytes = 2;

int aesKeyBytes(AesStrength strength);
int aesSaltBytes(AesStrength strength);
// Salt, verifier and authentication code around the ciphertext of an entry.
int aesOverheadBytes(AesStrength strength);

// The keys of one entry: PBKDF2-HMAC-SHA1 (1000 rounds) over the password and
// the entry's salt gives the cipher key, the HMAC key and the 2-byte verifier.
struct AesEntryKeys {
    QByteArray salt;
    QByteArray cipherKey;
    QByteArray macKey;
    QByteArray verifier;
};
AesEntryKeys deriveAesKeys(const QByteArray& password, AesStrength strength,
                           const QByteArray& salt);
// A fresh salt from the kernel's random source; empty when none was given.
QByteArray randomSalt(AesStrength strength);

// AES in counter mode as WinZip counts: a 128-bit little-endian counter
// starting at 1 (nettle's ctr_crypt counts big-endian, so the counter blocks
// are built here).
class AesCtrLittleEndian {
public:
    AesCtrLittleEndian(AesStrength strength, const QByteArray& key);
    // En- and deciphers in place; calls continue the key stream, and every
    // call but the last must cover whole 16-byte blocks.
    void apply(std::uint8_t* data, std::size_t length);

private:
    const nettle_cipher* cipher_;
    std::vector<std::uint8_t> context_;
    std::vector<std::uint8_t> stream_;
    std::uint64_t counter_ = 1;
};

// HMAC-SHA1 over the ciphertext, cut to the kAesMacBytes stored after it.
class AesAuthenticator {
public:
    explicit AesAuthenticator(const QByteArray& key);
    void update(const std::uint8_t* data, std::size_t length);
    QByteArray code();

private:
    hmac_sha1_ctx ctx_;
};

} // namespace kv::zip
