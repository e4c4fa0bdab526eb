// Md5Hash for the Windows build, where OpenSSL is not at hand: Qt's own MD5.
#include "platform/Md5Hash.h"
#include <QCryptographicHash>

// The context type the header names (OpenSSL's, on Linux).
struct evp_md_ctx_st {
    QCryptographicHash hash{QCryptographicHash::Md5};
};

Md5Hash::Md5Hash() : m_ctx(new evp_md_ctx_st) { }

Md5Hash::~Md5Hash()
{
    delete m_ctx;
}

void Md5Hash::addData(const char *data, qint64 size)
{
    if (size > 0)
        m_ctx->hash.addData(QByteArrayView(data, static_cast<qsizetype>(size)));
}

QByteArray Md5Hash::result()
{
    return m_ctx->hash.result();
}
