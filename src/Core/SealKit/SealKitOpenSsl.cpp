// AES-256-GCM behind SealKitApi.h, on OpenSSL's EVP interface.

#include "Core/SealKit/SealKitApi.h"

#include <QtGlobal>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

constexpr int kSealNonceSize = 12;
constexpr int kSealTagSize = 16;
constexpr int kSealKeySize = 32;

struct SealCipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using SealCipherCtx = std::unique_ptr<EVP_CIPHER_CTX, SealCipherCtxDeleter>;

const unsigned char *sealBytes(const QByteArray &b)
{
    return reinterpret_cast<const unsigned char *>(b.constData());
}

unsigned char *sealBytes(QByteArray &b)
{
    return reinterpret_cast<unsigned char *>(b.data());
}

} // namespace

extern "C" Q_DECL_EXPORT std::optional<QByteArray> velmoraSeal(const QByteArray &plaintext, const QByteArray &key)
{
    if (key.size() != kSealKeySize)
        return std::nullopt;
    QByteArray out(kSealNonceSize + plaintext.size() + kSealTagSize, Qt::Uninitialized);
    unsigned char *nonce = sealBytes(out);
    if (RAND_bytes(nonce, kSealNonceSize) != 1)
        return std::nullopt;

    SealCipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kSealNonceSize, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, sealBytes(key), nonce) != 1)
        return std::nullopt;
    int written = 0;
    int total = 0;
    if (!plaintext.isEmpty()) {
        if (EVP_EncryptUpdate(ctx.get(), nonce + kSealNonceSize, &written, sealBytes(plaintext), int(plaintext.size()))
            != 1)
            return std::nullopt;
        total = written;
    }
    if (EVP_EncryptFinal_ex(ctx.get(), nonce + kSealNonceSize + total, &written) != 1)
        return std::nullopt;
    total += written;
    if (total != plaintext.size())
        return std::nullopt;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kSealTagSize, nonce + kSealNonceSize + total) != 1)
        return std::nullopt;
    return out;
}

extern "C" Q_DECL_EXPORT std::optional<QByteArray> velmoraOpen(const QByteArray &combined, const QByteArray &key)
{
    if (key.size() != kSealKeySize || combined.size() < kSealNonceSize + kSealTagSize)
        return std::nullopt;
    const qsizetype cipherSize = combined.size() - kSealNonceSize - kSealTagSize;
    const unsigned char *nonce = sealBytes(combined);
    const unsigned char *cipher = nonce + kSealNonceSize;
    QByteArray tag = combined.right(kSealTagSize);
    QByteArray plain(cipherSize, Qt::Uninitialized);

    SealCipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kSealNonceSize, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, sealBytes(key), nonce) != 1)
        return std::nullopt;
    int written = 0;
    int total = 0;
    if (cipherSize > 0) {
        if (EVP_DecryptUpdate(ctx.get(), sealBytes(plain), &written, cipher, int(cipherSize)) != 1)
            return std::nullopt;
        total = written;
    }
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kSealTagSize, tag.data()) != 1)
        return std::nullopt;
    // The tag test: a wrong key or any changed byte fails here.
    if (EVP_DecryptFinal_ex(ctx.get(), sealBytes(plain) + total, &written) != 1)
        return std::nullopt;
    total += written;
    plain.truncate(total);
    return plain;
}
