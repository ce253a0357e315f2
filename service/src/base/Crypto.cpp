/*
 * Wraps libsodium to draw random tokens, ids and codes, hash tokens for storage, and hash and
 * check passwords. initialise() has to succeed before anything else here is used. The functions
 * keep no state of their own between calls.
 */
#include "base/Crypto.h"

#include <array>
#include <sodium.h>

namespace crypto {

bool initialise()
{
    // sodium_init() returns 1 when the library was already set up, so a repeated call still counts
    // as success.
    return sodium_init() >= 0;
}

std::string newToken()
{
    std::array<unsigned char, 32> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    std::string text(
        sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(),
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    // The encoded length includes the terminating NUL; 32 bytes give 43 characters, and the string
    // is cut there.
    text.resize(text.find('\0'));
    sodium_memzero(bytes.data(), bytes.size());
    return text;
}

std::string newId()
{
    std::array<unsigned char, 16> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    std::string hex(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
    hex.pop_back();
    return hex;
}

std::string newCode()
{
    // Leading zeros are put back on the next line: 42 becomes "000042".
    std::string code = std::to_string(randombytes_uniform(1000000));
    return std::string(6 - code.size(), '0') + code;
}

std::string tokenHash(std::string_view token, std::string_view key)
{
    std::array<unsigned char, 32> digest{};
    crypto_generichash(digest.data(), digest.size(),
                       reinterpret_cast<const unsigned char *>(token.data()), token.size(),
                       key.empty() ? nullptr : reinterpret_cast<const unsigned char *>(key.data()),
                       key.size());
    std::string hex(digest.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    hex.pop_back();
    return hex;
}

std::optional<std::string> hashPassword(std::string_view password, unsigned long long ops,
                                        std::size_t memory)
{
    std::array<char, crypto_pwhash_STRBYTES> out{};
    // This fails mostly when `memory` bytes cannot be had; the caller then gets no hash.
    if (crypto_pwhash_str_alg(out.data(), password.data(), password.size(), ops, memory,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    return std::string(out.data());
}

bool verifyPassword(std::string_view encoded, std::string_view password)
{
    // libsodium reads a NUL-terminated string, which a string_view does not promise.
    const std::string text(encoded);
    return crypto_pwhash_str_verify(text.c_str(), password.data(), password.size()) == 0;
}

bool equalInConstantTime(std::string_view a, std::string_view b)
{
    // sodium_memcmp takes one length for both sides, so the sizes must match first.
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace crypto
