/*
 * Supplies the key material and ciphers for AES-encrypted ZIP entries: key and salt sizes per
 * strength, PBKDF2 key derivation, random salts, counter-mode AES with a little-endian counter,
 * and an HMAC-SHA1 authentication code. For one entry, deriveAesKeys splits a single PBKDF2 output
 * into the cipher key, the MAC key and the verifier. AesCtrLittleEndian then enciphers the data
 * with the cipher key, and AesAuthenticator is fed the resulting ciphertext under the MAC key.
 */
#include "jobs/archive/WinZipAes.h"

#include <nettle/aes.h>
#include <nettle/memxor.h>
#include <nettle/pbkdf2.h>

#include <sys/random.h>

#include <cerrno>

namespace kv::zip {

namespace {

constexpr unsigned kPbkdf2Rounds = 1000;
constexpr std::size_t kStreamBytes = std::size_t{64} * 1024;
constexpr std::size_t kBlock = 16;

const nettle_cipher* cipherFor(AesStrength strength) {
    switch (strength) {
    case AesStrength::Aes128:
        return &nettle_aes128;
    case AesStrength::Aes192:
        return &nettle_aes192;
    case AesStrength::Aes256:
        // Aes256 and any value outside the enum both fall through to AES-256.
        break;
    }
    return &nettle_aes256;
}

const std::uint8_t* bytes(const QByteArray& a) {
    return reinterpret_cast<const std::uint8_t*>(a.constData());
}

} // namespace

int aesKeyBytes(AesStrength strength) {
    // Example: strengths 1, 2 and 3 give 16, 24 and 32 key bytes, and aesSaltBytes gives salts of
    // 8, 12 and 16 bytes.
    return 8 + 8 * int(strength);
}

int aesSaltBytes(AesStrength strength) {
    return aesKeyBytes(strength) / 2;
}

int aesOverheadBytes(AesStrength strength) {
    // Example: AES-256 adds 16 + 2 + 10 = 28 bytes to the entry.
    return aesSaltBytes(strength) + kAesVerifierBytes + kAesMacBytes;
}

AesEntryKeys deriveAesKeys(const QByteArray& password, AesStrength strength,
                           const QByteArray& salt) {
    const int keyBytes = aesKeyBytes(strength);
    // One PBKDF2 output covers both keys and the verifier; for AES-256 that is 2 × 32 + 2 = 66
    // bytes, split at offsets 32 and 64.
    QByteArray derived(2 * keyBytes + kAesVerifierBytes, '\0');
    pbkdf2_hmac_sha1(std::size_t(password.size()), bytes(password), kPbkdf2Rounds,
                     std::size_t(salt.size()), bytes(salt), std::size_t(derived.size()),
                     reinterpret_cast<std::uint8_t*>(derived.data()));
    return {salt, derived.left(keyBytes), derived.mid(keyBytes, keyBytes),
            derived.right(kAesVerifierBytes)};
}

QByteArray randomSalt(AesStrength strength) {
    QByteArray salt(aesSaltBytes(strength), '\0');
    qsizetype filled = 0;
    while (filled < salt.size()) {
        const ssize_t got = getrandom(salt.data() + filled, std::size_t(salt.size() - filled), 0);
        if (got < 0 && errno == EINTR)
            continue;
        // A failure other than an interrupt, or a read of zero bytes, gives an empty salt.
        if (got <= 0)
            return {};
        filled += got;
    }
    return salt;
}

AesCtrLittleEndian::AesCtrLittleEndian(AesStrength strength, const QByteArray& key)
    : cipher_(cipherFor(strength)), context_(cipher_->context_size), stream_(kStreamBytes) {
    cipher_->set_encrypt_key(context_.data(), bytes(key));
}

void AesCtrLittleEndian::apply(std::uint8_t* data, std::size_t length) {
    while (length > 0) {
        const std::size_t part = length < kStreamBytes ? length : kStreamBytes;
        // The block count rounds up, so a part ending mid-block still uses that block's counter
        // and its leftover key stream is lost; this is why only the last call may end mid-block.
        // Example: 100 bytes use counters 1 to 7.
        const std::size_t blocks = (part + kBlock - 1) / kBlock;
        std::uint8_t* block = stream_.data();
        for (std::size_t i = 0; i < blocks; ++i, block += kBlock) {
            std::uint64_t n = counter_++;
            for (std::size_t b = 0; b < 8; ++b, n >>= 8)
                block[b] = std::uint8_t(n & 0xFF);
            std::fill(block + 8, block + kBlock, std::uint8_t(0));
        }
        // Enciphers the counter blocks in place, which turns them into the key stream.
        cipher_->encrypt(context_.data(), blocks * kBlock, stream_.data(), stream_.data());
        memxor(data, stream_.data(), part);
        data += part;
        length -= part;
    }
}

AesAuthenticator::AesAuthenticator(const QByteArray& key) {
    hmac_sha1_set_key(&ctx_, std::size_t(key.size()), bytes(key));
}

void AesAuthenticator::update(const std::uint8_t* data, std::size_t length) {
    hmac_sha1_update(&ctx_, length, data);
}

QByteArray AesAuthenticator::code() {
    QByteArray out(kAesMacBytes, '\0');
    hmac_sha1_digest(&ctx_, std::size_t(out.size()), reinterpret_cast<std::uint8_t*>(out.data()));
    return out;
}

} // namespace kv::zip
