/*
 * Reads the pass count and memory size out of a stored Argon2id hash string, accepting a single
 * strict spelling of it. A view moves along the text from left to right and each helper cuts off
 * what it recognised, so the calls must follow the order of the fields. Salt and hash are checked
 * for form only; nothing is hashed here.
 */
#include "PinHashForm.h"

#include <array>
#include <charconv>
#include <sodium.h>

namespace {

constexpr std::size_t saltBytes = 16;
constexpr std::size_t hashBytes = 32;

// Consumes `prefix` from the front of `text`.
bool take(QByteArrayView &text, QByteArrayView prefix)
{
    if (!text.startsWith(prefix))
        return false;
    text = text.sliced(prefix.size());
    return true;
}

// Consumes a decimal number without sign or leading zero, up to the first `end`.
std::optional<unsigned long long> takeNumber(QByteArrayView &text, char end)
{
    const qsizetype stop = text.indexOf(end);
    // A missing `end` gives -1 and an empty field 0, both refused; "0" alone passes, "07" does
    // not.
    if (stop <= 0 || (text.front() == '0' && stop > 1))
        return std::nullopt;
    unsigned long long value = 0;
    const char *first = text.data();
    const auto [last, error] = std::from_chars(first, first + stop, value);
    // Overflow sets the error; a stray character stops the parse early, as "12x," ends at 2
    // instead of 3.
    if (error != std::errc() || last != first + stop)
        return std::nullopt;
    text = text.sliced(stop + 1);
    return value;
}

// Whether `text` is exactly `bytes` bytes in unpadded standard base64, canonically written.
bool isBase64Of(QByteArrayView text, std::size_t bytes)
{
    // The macro counts a closing zero byte, hence the minus one: 16 bytes take 22 characters, 32
    // take 43.
    if (std::size_t(text.size()) !=
        sodium_base64_ENCODED_LEN(bytes, sodium_base64_VARIANT_ORIGINAL_NO_PADDING) - 1)
        return false;
    std::array<unsigned char, hashBytes> decoded{};
    std::size_t length = 0;
    const char *end = nullptr;
    return sodium_base642bin(decoded.data(), decoded.size(), text.data(), std::size_t(text.size()),
                             nullptr, &length, &end,
                             sodium_base64_VARIANT_ORIGINAL_NO_PADDING) == 0 &&
           end == text.data() + text.size() && length == bytes;
}

} // namespace

std::optional<PinHashForm> PinHashForm::read(QByteArrayView stored, unsigned long long maxPasses,
                                             std::size_t maxMemoryBytes)
{
    QByteArrayView rest = stored;
    if (!take(rest, "$argon2id$v=19$m="))
        return std::nullopt;
    const auto kib = takeNumber(rest, ',');
    if (!kib || !take(rest, "t="))
        return std::nullopt;
    const auto passes = takeNumber(rest, ',');
    if (!passes || !take(rest, "p=1$"))
        return std::nullopt;
    const qsizetype split = rest.indexOf('$');
    if (split < 0 || !isBase64Of(rest.first(split), saltBytes) ||
        !isBase64Of(rest.sliced(split + 1), hashBytes))
        return std::nullopt;
    // Compared in KiB before the multiplication below, so a huge `m` cannot overflow it; a limit
    // of 65536 bytes allows up to m=64.
    if (*passes < crypto_pwhash_OPSLIMIT_MIN || *passes > maxPasses ||
        *kib < crypto_pwhash_MEMLIMIT_MIN / 1024 || *kib > maxMemoryBytes / 1024)
        return std::nullopt;
    return PinHashForm{*passes, std::size_t(*kib) * 1024};
}
