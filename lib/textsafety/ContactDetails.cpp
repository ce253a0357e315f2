/*
 * Looks in folded text for a mobile number or an account id after a messenger's name. Both
 * functions rely on fold having taken out separators and lowered ASCII letters, so digits written
 * apart stand next to each other here.
 */
#include "ContactDetails.h"

#include "Folding.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <string_view>
#include <vector>

namespace textsafety::detail {

namespace {

constexpr std::size_t mobileDigits = 11;

// 0–9 for a digit of any script, Chinese numerals included; -1 otherwise.
int digitValue(UChar32 c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c < 0x80)
        return -1;
    // Whole values from 0 to 9 only: a half fails the integer test, and 十 is 10 and out of range.
    const double value = u_getNumericValue(c);
    return value >= 0 && value <= 9 && value == double(int(value)) ? int(value) : -1;
}

bool asciiAlphanumeric(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

bool holdsMobileNumber(const Folded &text)
{
    std::vector<int> run;
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(text.text.data());
    const auto length = int32_t(text.text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        const int digit = digitValue(c);
        if (digit < 0) {
            // Any character that is not a digit, a malformed sequence included, starts the run
            // afresh.
            run.clear();
            continue;
        }
        run.push_back(digit);
        if (run.size() >= mobileDigits) {
            // Tests the latest eleven digits each time, so after a leading 86 the match comes at
            // the thirteenth digit.
            const std::size_t first = run.size() - mobileDigits;
            if (run[first] == 1 && run[first + 1] >= 3)
                return true;
        }
    }
    return false;
}

bool idFollows(const Folded &text, std::size_t end)
{
    // The offset must not exceed the text's length, or substr throws.
    const std::string_view rest = std::string_view(text.text).substr(end);
    std::size_t at = 0;
    // At most one joiner is skipped.
    for (std::string_view joiner : {"是", "号"}) {
        if (rest.starts_with(joiner)) {
            at = joiner.size();
            break;
        }
    }
    std::size_t letters = 0;
    bool digit = false;
    for (; at < rest.size() && asciiAlphanumeric(rest[at]); ++at) {
        ++letters;
        digit = digit || (rest[at] >= '0' && rest[at] <= '9');
    }
    // The count includes digits, so "abc12" qualifies and "abcde" does not.
    return letters >= 5 && digit;
}

} // namespace textsafety::detail
