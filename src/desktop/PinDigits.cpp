/*
 * Keeps a typed PIN as ASCII characters in a fixed buffer whose places past the length stay zero.
 * Digits arrive singly through append() or together through fromText(), which marks overlong or
 * non-digit text as malformed. Wiping uses sodium_memzero() because the compiler may drop an
 * ordinary memset on a buffer about to die.
 */
#include "PinDigits.h"

#include <sodium.h>

PinDigits PinDigits::fromText(QStringView text)
{
    PinDigits pin;
    if (text.size() > maxLength) {
        pin.m_malformed = true;
        return pin;
    }
    for (const QChar c : text) {
        if (c < u'0' || c > u'9' || !pin.append(c.unicode() - u'0')) {
            // clear() also resets the malformed flag, so the flag must be set after it.
            pin.clear();
            pin.m_malformed = true;
            break;
        }
    }
    return pin;
}

PinDigits::PinDigits(PinDigits &&other) noexcept
    : m_digits(other.m_digits)
    , m_length(other.m_length)
    , m_malformed(other.m_malformed)
{
    other.clear();
}

PinDigits &PinDigits::operator=(PinDigits &&other) noexcept
{
    if (this != &other) {
        m_digits = other.m_digits;
        m_length = other.m_length;
        m_malformed = other.m_malformed;
        other.clear();
    }
    return *this;
}

PinDigits::~PinDigits()
{
    sodium_memzero(m_digits.data(), m_digits.size());
}

PinDigits PinDigits::copy() const
{
    PinDigits pin;
    pin.m_digits = m_digits;
    pin.m_length = m_length;
    pin.m_malformed = m_malformed;
    return pin;
}

bool PinDigits::append(int digit)
{
    if (digit < 0 || digit > 9 || m_length == maxLength)
        return false;
    m_digits[size_t(m_length++)] = char('0' + digit);
    return true;
}

void PinDigits::removeLast()
{
    // The freed place goes back to zero, or sameAs() would tell equal PINs apart by a leftover
    // digit.
    if (m_length > 0)
        m_digits[size_t(--m_length)] = 0;
}

void PinDigits::clear()
{
    sodium_memzero(m_digits.data(), m_digits.size());
    m_length = 0;
    m_malformed = false;
}

bool PinDigits::sameAs(const PinDigits &other) const
{
    // Unused places are zero in both, so the whole buffers compare.
    return m_length == other.m_length && m_malformed == other.m_malformed &&
           sodium_memcmp(m_digits.data(), other.m_digits.data(), m_digits.size()) == 0;
}
