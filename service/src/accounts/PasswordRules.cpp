/*
 * Decides whether a new password may be set, returning the text for the first rule it breaks. The
 * length checks come first, then one pass over the code points for control characters and blanks,
 * then comparisons with the address and a built-in list of common passwords. That list is parsed
 * on first use and then shared by later calls.
 */
#include "accounts/PasswordRules.h"

#include "http/ApiError.h"
#include "http/RequestBody.h"

#include <algorithm>
#include <unordered_set>

namespace passwords {

namespace detail {
std::string_view embeddedCommonPasswords(); // generated from service/data/common-passwords.txt
} // namespace detail

namespace {

constexpr std::size_t minCharacters = 8;
// Counted in bytes, unlike the minimum: it admits 1024 ASCII characters but only 341 that take
// three bytes each.
constexpr std::size_t maxBytes = 1024;

// The code points of valid UTF-8 text, one by one (the request body was checked as UTF-8).
template <typename Visit> void forEachCodePoint(std::string_view text, Visit &&visit)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte gives the length, and the mask below keeps its payload bits. For E9 AA 8C
        // the width is 3 and the mask 0x0F, so 9, 2A and 0C join to U+9A8C.
        const std::size_t width = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t point = width == 1 ? lead : lead & (0x7F >> width);
        for (std::size_t i = 1; i < width && at + i < text.size(); ++i)
            point = (point << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        visit(point);
        at += width;
    }
}

// Covers the C0 controls, DEL and the C1 range. Tab and newline fall here, not under isSpace.
bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isSpace(char32_t c)
{
    return c == ' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::string asciiLower(std::string_view text)
{
    std::string out(text);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return out;
}

const std::unordered_set<std::string_view> &commonPasswords()
{
    // Built once, and thread-safely, as a function's static. The views point into the embedded
    // text, which must therefore live as long as the program.
    static const std::unordered_set<std::string_view> all = [] {
        std::unordered_set<std::string_view> set;
        std::string_view listing = detail::embeddedCommonPasswords();
        while (!listing.empty()) {
            const auto end = std::min(listing.find('\n'), listing.size());
            const std::string_view line = listing.substr(0, end);
            // The last line may lack a newline; both uses of min keep the cut within the text.
            listing.remove_prefix(std::min(end + 1, listing.size()));
            if (!line.empty() && line.front() != '#')
                set.insert(line);
        }
        return set;
    }();
    return all;
}

} // namespace

bool isCommon(std::string_view password)
{
    // Only the password is lowered, so an entry with capitals in the list would never match.
    return commonPasswords().count(asciiLower(password)) != 0;
}

std::optional<std::string> problemWith(std::string_view password, std::string_view email)
{
    if (characterCount(password) < minCharacters)
        return texts::shortPassword;
    if (password.size() > maxBytes)
        return texts::longPassword;
    bool control = false;
    // Would stay true for an empty password, but the minimum length has already refused that.
    bool onlySpaces = true;
    forEachCodePoint(password, [&](char32_t c) {
        control = control || isControl(c);
        onlySpaces = onlySpaces && isSpace(c);
    });
    if (control)
        return texts::controlInPassword;
    if (onlySpaces)
        return texts::blankPassword;
    // Relies on the email being lower-case already, since only the password is folded.
    if (asciiLower(password) == email)
        return texts::passwordIsEmail;
    if (isCommon(password))
        return texts::commonPassword;
    return std::nullopt;
}

} // namespace passwords
