/*
 * Feeds data piece by piece to one OpenSSL digest context that lives as long as the object, so the
 * pieces must arrive in order and before result().
 */
#include "platform/Md5Hash.h"
#include <openssl/evp.h>

Md5Hash::Md5Hash() : m_ctx(EVP_MD_CTX_new())
{
    EVP_DigestInit_ex(m_ctx, EVP_md5(), nullptr);
}

Md5Hash::~Md5Hash()
{
    EVP_MD_CTX_free(m_ctx);
}

void Md5Hash::addData(const char *data, qint64 size)
{
    // A negative size would become a huge size_t in the cast.
    if (size > 0)
        EVP_DigestUpdate(m_ctx, data, static_cast<size_t>(size));
}

QByteArray Md5Hash::result()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_ctx, digest, &length);
    return QByteArray(reinterpret_cast<const char *>(digest), static_cast<qsizetype>(length));
}
