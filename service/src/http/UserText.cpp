#include "http/UserText.h"

#include <cstdint>

namespace usertext {

namespace {

bool spaceAt(std::string_view text, std::size_t at, std::size_t *length)
{
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == ' ' || (c >= '\t' && c <= '\r')) {
        *length = 1;
        return true;
    }
    for (std::string_view space : {std::string_view("\xC2\xA0"), std::string_view("\xE3\x80\x80"),
                                   std::string_view("\xC2\x85"), std::string_view("\xE2\x80\xA8"),
                                   std::string_view("\xE2\x80\xA9")}) {
        if (text.substr(at, space.size()) == space) {
            *length = space.size();
            return true;
        }
    }
    return false;
}

// Decodes one code point of valid UTF-8 (the request reader has checked it) at `at`.
char32_t decode(std::string_view text, std::size_t *at)
{
    const auto c = static_cast<unsigned char>(text[*at]);
    const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
    for (int i = 1; i <= extra && *at + std::size_t(i) < text.size(); ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(text[*at + std::size_t(i)]) & 0x3F);
    *at += std::size_t(extra) + 1;
    return cp;
}

bool extends(char32_t cp)
{
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) ||
           (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x20D0 && cp <= 0x20FF) ||
           (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xFE20 && cp <= 0xFE2F) ||
           (cp >= 0x1F3FB && cp <= 0x1F3FF) || (cp >= 0xE0020 && cp <= 0xE007F) ||
           (cp >= 0xE0100 && cp <= 0xE01EF) || cp == 0x200C || cp == 0x200D ||
           (cp >= 0x3099 && cp <= 0x309A);
}

bool regionalIndicator(char32_t cp)
{
    return cp >= 0x1F1E6 && cp <= 0x1F1FF;
}

} // namespace

std::string_view trimmed(std::string_view text)
{
    std::size_t length = 0;
    while (!text.empty() && spaceAt(text, 0, &length))
        text.remove_prefix(length);
    for (bool more = true; more && !text.empty();) {
        more = false;
        for (std::size_t width : {1u, 2u, 3u}) {
            if (text.size() >= width && spaceAt(text, text.size() - width, &length) &&
                length == width) {
                text.remove_suffix(width);
                more = true;
                break;
            }
        }
    }
    return text;
}

std::size_t perceivedLength(std::string_view text)
{
    std::size_t count = 0;
    bool joined = false; // the last code point was a zero-width joiner
    bool openFlag = false; // one regional indicator waits for its pair
    for (std::size_t at = 0; at < text.size();) {
        const char32_t cp = decode(text, &at);
        if (count > 0 && (extends(cp) || joined)) {
            joined = cp == 0x200D;
            continue;
        }
        if (regionalIndicator(cp) && openFlag) {
            openFlag = false;
            continue;
        }
        openFlag = regionalIndicator(cp);
        joined = cp == 0x200D;
        ++count;
    }
    return count;
}

} // namespace usertext
