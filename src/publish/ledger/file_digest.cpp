/*
 * Hashes a file in one pass through a fixed block, so memory use does not grow with the file. Any
 * failure to open, read or finish yields nothing instead of a partial digest.
 */
#include "publish/ledger/file_digest.h"

#include <QFile>

#include <memory>
#include <openssl/evp.h>

#include "platform/regular_file.h"

namespace korvel {

std::optional<FileDigest> digestOf(const QString& path) {
    QFile file;
    const OpenedFile opened = openRegularFile(file, path);
    if (!opened)
        return std::nullopt;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> hash(EVP_MD_CTX_new(),
                                                                       EVP_MD_CTX_free);
    if (!hash || EVP_DigestInit_ex(hash.get(), EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    char block[64 * 1024];
    std::int64_t size = 0;
    for (;;) {
        const qint64 read = file.read(block, sizeof block);
        if (read < 0)
            return std::nullopt;
        // An empty file ends here on the first turn and still gets a valid digest, with size 0.
        if (read == 0)
            break;
        size += read;
        EVP_DigestUpdate(hash.get(), block, static_cast<size_t>(read));
    }
    QByteArray sha256(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(hash.get(), reinterpret_cast<unsigned char*>(sha256.data()), &length) !=
        1)
        return std::nullopt;
    // The buffer has room for the longest digest OpenSSL knows. It is cut to the 32 bytes SHA-256
    // fills, since comparing with a recorded hash compares lengths too.
    sha256.truncate(length);
    // The size is what was read: a file growing while it is read is recorded as read.
    return FileDigest{size, opened.stamp->modifiedNs, sha256};
}

} // namespace korvel
