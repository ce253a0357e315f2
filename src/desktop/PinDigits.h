#pragma once

#include <QStringView>

#include <array>
#include <string_view>

// A PIN as typed: up to six digits in a fixed buffer that is wiped whenever it is cleared, moved
// from or destroyed, so no copy of the digits outlives its use. Moved, never copied.
class PinDigits
{
public:
    static constexpr int minLength = 4;
    static constexpr int maxLength = 6;

    PinDigits() = default;
    // Text that is not 4–6 digits 0-9 gives a PIN that is never complete.
    static PinDigits fromText(QStringView text);

    PinDigits(PinDigits &&other) noexcept;
    PinDigits &operator=(PinDigits &&other) noexcept;
    PinDigits(const PinDigits &) = delete;
    PinDigits &operator=(const PinDigits &) = delete;
    ~PinDigits();

    // Only where a PIN must be both sent and kept, as a proven current PIN is.
    [[nodiscard]] PinDigits copy() const;

    // False when full or `digit` is not 0..9.
    bool append(int digit);
    void removeLast();
    void clear();

    [[nodiscard]] int length() const { return m_length; }
    [[nodiscard]] bool isEmpty() const { return m_length == 0; }
    [[nodiscard]] bool isComplete() const
    {
        return !m_malformed && m_length >= minLength && m_length <= maxLength;
    }
    // Compares in constant time, so the confirmation step gives nothing away by its timing.
    [[nodiscard]] bool sameAs(const PinDigits &other) const;
    [[nodiscard]] std::string_view view() const { return {m_digits.data(), size_t(m_length)}; }

private:
    std::array<char, maxLength> m_digits{};
    int m_length = 0;
    bool m_malformed = false;
};
