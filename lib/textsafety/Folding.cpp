/*
 * Reduces text to a form in which spelling tricks no longer matter, while remembering where the
 * gaps were. joined normalises the characters and shrinks separators to a space or a full stop,
 * Simplifier works on that, and fold moves the separators out of the text into marks. Digits
 * posing as letters are swapped last, since that step needs the marks.
 */
#include "Folding.h"

#include "Simplifier.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>

namespace textsafety::detail {

namespace {

// Lower case is enough, because joined has already lowered ASCII.
bool asciiLetter(char c)
{
    return c >= 'a' && c <= 'z';
}

// The usual swaps of digits for letters, as in "su1cide".
char letterFor(char digit)
{
    switch (digit) {
    case '0': return 'o';
    case '1': return 'i';
    case '3': return 'e';
    case '4': return 'a';
    case '5': return 's';
    case '7': return 't';
    // Zero means there is no swap for this digit, which leaves its whole run unchanged.
    default: return 0;
    }
}

void appendUtf8(std::string &out, UChar32 c)
{
    // The append macro checks no bounds, so the buffer must hold the longest UTF-8 sequence.
    char bytes[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, c);
    out.append(bytes, std::size_t(length));
}

// Letters and digits in NFKC, ASCII in lower case; format characters and marks dropped; each run
// of anything else (punctuation, symbols, emoji, spaces) becomes one '.' when it holds a full stop
// and one ' ' otherwise.
std::string joined(std::string_view utf8)
{
    // ICU takes 32-bit lengths; input beyond that is cut off.
    const auto length = int32_t(std::min<std::size_t>(utf8.size(), INT32_MAX));
    // Invalid sequences arrive as U+FFFD, a symbol like any other.
    const icu::UnicodeString written =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), length));
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *nfkc = icu::Normalizer2::getNFKCInstance(status);
    const icu::UnicodeString composed =
        U_SUCCESS(status) ? nfkc->normalize(written, status) : written;
    // If normalisation fails, the text is used as written rather than lost.
    const icu::UnicodeString &text = U_SUCCESS(status) ? composed : written;

    std::string out;
    out.reserve(std::size_t(text.length()) * 2);
    char pending = 0;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        i += U16_LENGTH(c);
        const uint32_t category = U_GET_GC_MASK(c);
        // Skipped without touching pending, so an invisible character inside a word leaves no gap.
        if ((category & (U_GC_MN_MASK | U_GC_ME_MASK | U_GC_CF_MASK)) != 0 ||
            u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
            continue;
        if ((category & (U_GC_L_MASK | U_GC_N_MASK | U_GC_MC_MASK)) == 0) {
            const bool fullStop = c == u'.' || c == u'\u3002';
            // Once a run holds a full stop it stays one, whatever follows: " . " becomes a single
            // '.'.
            pending = fullStop || pending == '.' ? '.' : ' ';
            continue;
        }
        // A separator is written only when the next kept character arrives, which is what merges a
        // run into one.
        if (pending != 0)
            out.push_back(pending);
        pending = 0;
        if (c < 0x80)
            out.push_back(char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
        else
            appendUtf8(out, c);
    }
    if (pending != 0)
        out.push_back(pending);
    return out;
}

void swapDigitsAmongLetters(Folded &folded)
{
    std::string &text = folded.text;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        // Short runs inside one word only: a phone number or a year stays digits.
        const bool amongLetters = i > 0 && asciiLetter(text[i - 1]) && !folded.gapBefore(i) &&
                                  end < text.size() && asciiLetter(text[end]) &&
                                  !folded.gapBefore(end) && end - i <= 3;
        // Every digit of the run needs a swap: "su1cide" becomes "suicide", while "a2b" stays. One
        // byte replaces one byte, so the marks stay aligned with the text.
        if (amongLetters && std::all_of(text.begin() + long(i), text.begin() + long(end),
                                        [](char d) { return letterFor(d) != 0; })) {
            for (std::size_t k = i; k < end; ++k)
                text[k] = letterFor(text[k]);
        }
        i = end;
    }
}

} // namespace

Folded fold(std::string_view utf8)
{
    const std::string text = Simplifier::instance().simplified(joined(utf8));

    Folded folded;
    folded.text.reserve(text.size());
    folded.marks.reserve(text.size() + 1);
    std::uint8_t pending = 0;
    for (const char c : text) {
        if (c == ' ' || c == '.') {
            // A full stop sets both flags, so it counts as a gap as well.
            pending |= c == '.' ? Gap | Dot : Gap;
            continue;
        }
        const bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
        folded.text.push_back(c);
        // The mark belongs to the first byte of a character; continuation bytes get 0. For "a. b"
        // the text is "ab" and the mark of 'b' is Gap | Dot.
        folded.marks.push_back(continuation ? 0 : pending);
        if (!continuation)
            pending = 0;
    }
    // One extra entry keeps the separators after the last character, so marks is always one longer
    // than text.
    folded.marks.push_back(pending);
    swapDigitsAmongLetters(folded);
    return folded;
}

} // namespace textsafety::detail
