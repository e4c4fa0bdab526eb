#pragma once
#include <QByteArray>

// Streaming MD5 (RFC 1321) over OpenSSL's libcrypto, whose assembly code
// hashes large firmware files noticeably faster than a portable C version.
class Md5Hash {
public:
    Md5Hash();
    ~Md5Hash();
    Md5Hash(const Md5Hash &) = delete;
    Md5Hash &operator=(const Md5Hash &) = delete;

    void addData(const char *data, qint64 size);
    // The 16-byte digest; the object is finished afterwards.
    QByteArray result();

private:
    struct evp_md_ctx_st *m_ctx;
};
