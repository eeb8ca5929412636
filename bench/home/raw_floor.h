/*
 * Gives a baseline reader of the patients table using only SQLite and OpenSSL. decodeBase64 turns
 * a stored column into bytes. rawRead walks every row and chooses a format by prefix: AES-256-GCM,
 * with the prefix and a per-row binding as associated data, or AES-256-CTR with PKCS7 padding. One
 * decode buffer and one cipher context are reused across all rows.
 */
#pragma once

// The physical minimum of reading the list, shared by the home and storage figures.

#include "core/database/encryption_helper.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

namespace homebench {

// Base64 of the stored text into `out`; the decoded size, or -1.
inline int decodeBase64(const unsigned char *b64, int size, std::vector<unsigned char> &out)
{
    // Base64 comes in 4-character groups, so shorter or ragged input is rejected.
    if (size < 4 || size % 4 != 0)
        return -1;
    // Each 4 characters give 3 bytes, so 8 characters reserve 6.
    out.resize(size_t(size) / 4 * 3);
    const int decoded = EVP_DecodeBlock(out.data(), b64, size);
    if (decoded < 0)
        return -1;
    // EVP_DecodeBlock counts padding as zero bytes, so one byte is dropped per trailing '='. Four
    // characters ending in one '=' report 3 bytes and return 2.
    return decoded - (b64[size - 1] == '=') - (b64[size - 2] == '=');
}

// The floor: one unsorted pass over the table with bare SQLite and OpenSSL. Returns the number of
// records that opened, so a floor that skipped the real work would show.
inline int rawRead(const std::string &path, const char *recordKey, std::vector<std::string> &out)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Both ciphers are fetched once per call and shared by every row.
    EVP_CIPHER *ctr = EVP_CIPHER_fetch(nullptr, "AES-256-CTR", nullptr);
    EVP_CIPHER *gcm = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    // AES-256 reads 32 bytes from the key, so recordKey must hold at least that many.
    const auto *key = reinterpret_cast<const unsigned char *>(recordKey);
    const QByteArrayView prefix = korvena::EncryptionHelper::authenticatedPrefix();
    std::vector<unsigned char> buffer;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, name, data_json, created_at FROM patients", -1, &stmt, nullptr);
    int opened = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const sqlite3_int64 id = sqlite3_column_int64(stmt, 0);
        std::string name = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1));
        const auto *text = sqlite3_column_text(stmt, 2);
        const int size = sqlite3_column_bytes(stmt, 2);
        std::string createdAt = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3));
        // A row counts as authenticated only when the prefix is non-empty, the row is longer than
        // it and the row starts with it. Every other row is read as CTR.
        const bool authenticated = !prefix.isEmpty() && size > prefix.size()
            && std::memcmp(text, prefix.data(), size_t(prefix.size())) == 0;
        int len = 0;
        if (authenticated) {
            // nonce (12) || ciphertext || tag (16); the prefix and the row binding are authenticated.
            const int skip = int(prefix.size());
            const int decoded = decodeBase64(text + skip, size - skip, buffer);
            // 28 is the 12-byte nonce plus the 16-byte tag. Shorter rows are skipped and neither
            // counted nor output.
            if (decoded < 28)
                continue;
            // The binding ties each ciphertext to its row id, so ciphertext copied to another id
            // fails the tag check.
            const std::string binding = "patients.data_json:" + std::to_string(id);
            // For example, 100 decoded bytes leave 72 bytes of plaintext.
            const int body = decoded - 28;
            int outLen = 0;
            // GCM takes associated data before the ciphertext, so the prefix and then the binding
            // go in first. The body is decrypted in place after the nonce, and the tag is set
            // before Final checks it.
            bool ok = EVP_DecryptInit_ex2(ctx, gcm, key, buffer.data(), nullptr) == 1
                && EVP_DecryptUpdate(ctx, nullptr, &len, text, skip) == 1
                && EVP_DecryptUpdate(ctx, nullptr, &len,
                       reinterpret_cast<const unsigned char *>(binding.data()), int(binding.size()))
                    == 1
                && EVP_DecryptUpdate(ctx, buffer.data() + 12, &outLen, buffer.data() + 12, body) == 1
                && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, buffer.data() + 12 + body) == 1
                && EVP_DecryptFinal_ex(ctx, buffer.data() + 12 + outLen, &len) == 1;
            opened += ok;
            out.emplace_back(reinterpret_cast<const char *>(buffer.data() + 12), size_t(body));
        } else {
            // iv (16) || AES-256-CTR(PKCS7(text))
            const int decoded = decodeBase64(text, size, buffer);
            // 32 is the 16-byte IV plus at least one padded 16-byte block.
            if (decoded < 32)
                continue;
            EVP_DecryptInit_ex2(ctx, ctr, key, buffer.data(), nullptr);
            EVP_DecryptUpdate(ctx, buffer.data() + 16, &len, buffer.data() + 16, decoded - 16);
            // The last byte gives the PKCS7 pad length. With 48 decoded bytes and a pad of 4, 28
            // bytes of text remain.
            const int pad = buffer[size_t(decoded) - 1];
            opened += pad >= 1 && pad <= 16;
            out.emplace_back(reinterpret_cast<const char *>(buffer.data() + 16), size_t(decoded - 16 - pad));
        }
        // Keeping the copied columns alive makes their read part of the measured time.
        benchmark::DoNotOptimize(name);
        benchmark::DoNotOptimize(createdAt);
    }
    sqlite3_finalize(stmt);
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(gcm);
    EVP_CIPHER_free(ctr);
    sqlite3_close(db);
    return opened;
}

} // namespace homebench
