#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// libsodium behind a few named operations; sodium_init() is called once by main().
namespace crypto {

bool initialise();

// A fresh opaque token: 32 random bytes, URL-safe base64 without padding.
std::string newToken();
// A random identifier for rows (16 random bytes, hex).
std::string newId();
// Six decimal digits, uniformly chosen.
std::string newCode();

// The stored form of a high-entropy token: BLAKE2b-256 in hex. A key (the service's pepper)
// makes low-entropy values such as six-digit codes useless to someone holding the database alone.
std::string tokenHash(std::string_view token, std::string_view key = {});

// Argon2id in libsodium's own encoded form (algorithm, cost and salt included).
std::optional<std::string> hashPassword(std::string_view password, unsigned long long ops,
                                        std::size_t memory);
bool verifyPassword(std::string_view encoded, std::string_view password);

bool equalInConstantTime(std::string_view a, std::string_view b);

} // namespace crypto
