#pragma once

#include <QByteArrayView>

#include <cstddef>
#include <optional>

// The one form of stored PIN hash the lock checks: Argon2id as libsodium's crypto_pwhash_str
// writes it, "$argon2id$v=19$m=KIB,t=PASSES,p=1$SALT$HASH", a 16-byte salt and a 32-byte hash in
// unpadded base64. Anything else, or a cost past the bound, would answer every PIN wrongly or
// take minutes and gigabytes per try, so it is not checked at all.
struct PinHashForm
{
    unsigned long long passes = 0;
    std::size_t memoryBytes = 0;

    // The form and cost of `stored`, when it is that form and its cost lies within
    // `maxPasses` and `maxMemoryBytes`; nothing otherwise.
    [[nodiscard]] static std::optional<PinHashForm>
    read(QByteArrayView stored, unsigned long long maxPasses, std::size_t maxMemoryBytes);
};
