/*
 * Checks that text is JSON and then walks it by byte position, giving names and values as views
 * into the original bytes instead of building a tree. Validation comes first: the walking methods
 * check little, so they rely on text that isJson() accepted. They share one position, m_at, which
 * moves only forward; a caller enters a container, asks for the next member or item, and steps
 * over or enters its value before asking again. The JsonValue functions then interpret the views
 * handed out, decoding strings or converting numbers only on request. The views stay usable only
 * while the text's bytes do.
 */
#include "JsonCursor.h"

#include "JsonText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <simdjson.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Deliberately loose: it only finds how far a run of number characters reaches, so "1-2" is one
// run. isNumberToken() judges the form afterwards.
bool isNumberByte(char c)
{
    return isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The code unit of the four hex digits at `at`, or -1.
int hexUnit(const char *data, qsizetype size, qsizetype at)
{
    if (at + 4 > size)
        return -1;
    int unit = 0;
    for (qsizetype i = at; i < at + 4; ++i) {
        const int digit = JsonText::hexDigitValue(data[i]);
        if (digit < 0)
            return -1;
        // Each digit shifts the earlier ones up by four bits: "00e9" goes 0, 0, 14, 233.
        unit = unit * 16 + digit;
    }
    return unit;
}

// The -1 of a failed hexUnit() lies outside this range and isLow()'s, so a malformed escape never
// counts as a surrogate half.
bool isHigh(int unit)
{
    return unit >= 0xd800 && unit <= 0xdbff;
}

bool isLow(int unit)
{
    return unit >= 0xdc00 && unit <= 0xdfff;
}

// The low half escaped right after a high half escaped at `at` (its backslash), or -1.
int lowAfter(const char *data, qsizetype size, qsizetype at)
{
    if (at + 12 > size || data[at + 6] != '\\' || data[at + 7] != 'u')
        return -1;
    const int unit = hexUnit(data, size, at + 8);
    return isLow(unit) ? unit : -1;
}

// Where the string whose opening quote is at `quote` ends: just after its closing quote.
qsizetype stringEnd(const char *data, qsizetype size, qsizetype quote)
{
    qsizetype at = quote + 1;
    while (at < size) {
        const void *found = std::memchr(data + at, '"', size_t(size - at));
        // With no closing quote the end of the text is the answer, so a caller's position never
        // passes it.
        if (!found)
            return size;
        const qsizetype close = static_cast<const char *>(found) - data;
        qsizetype backslashes = 0;
        // A quote is escaped when an odd number of backslashes stands right before it: one escapes
        // the quote, two are an escaped backslash followed by the real end. The count stops at the
        // opening quote, so nothing before the string is included.
        while (close - backslashes > quote + 1 && data[close - backslashes - 1] == '\\')
            ++backslashes;
        if (backslashes % 2 == 0)
            return close + 1;
        at = close + 1;
    }
    return size;
}

// The number's grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool isNumberToken(QByteArrayView token)
{
    qsizetype i = 0;
    const qsizetype n = token.size();
    const auto digits = [&] {
        const qsizetype first = i;
        while (i < n && isDigit(token[i]))
            ++i;
        return i > first;
    };
    if (i < n && token[i] == '-')
        ++i;
    // A leading 0 must stand alone: for "01" the position stays at 1, no fraction or exponent
    // follows, and the final comparison with the length refuses it.
    if (i < n && token[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < n && token[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < n && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < n && (token[i] == '+' || token[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == n;
}

bool isIntegerToken(QByteArrayView token)
{
    return !token.contains('.') && !token.contains('e') && !token.contains('E');
}

// Whether simdjson refuses the number although JSON allows it: an integer beyond 64 bits, a
// value beyond a double's range.
bool beyondParser(QByteArrayView token)
{
    // The token must already have passed isNumberToken(): it is then not empty, and the only
    // failure left for from_chars is the range.
    const char *first = token.data();
    const char *last = first + token.size();
    if (isIntegerToken(token)) {
        // Only negative integers are tried as signed. 9223372036854775808 does not fit qint64 but
        // fits quint64, so it is not beyond the parser.
        if (token.front() == '-') {
            qint64 value = 0;
            return std::from_chars(first, last, value).ec != std::errc();
        }
        quint64 value = 0;
        return std::from_chars(first, last, value).ec != std::errc();
    }
    double value = 0;
    return std::from_chars(first, last, value).ec != std::errc();
}

// A copy of `text`, byte for byte as long, in which every number simdjson refuses is 0 and every
// lone surrogate escape is \ufffd; nothing when there is none. The copy has the same tokens in
// the same places, so it is JSON exactly when `text` is.
std::optional<QByteArray> withinParserLimits(const QByteArray &text)
{
    const char *data = text.constData();
    const qsizetype size = text.size();
    std::optional<QByteArray> copy;
    const auto replace = [&](qsizetype at, QByteArrayView with, qsizetype length) {
        // The copy is made at the first replacement, so text that needs none costs only the scan.
        // The reserved padding lets parse() read the copy in place.
        if (!copy) {
            copy.emplace();
            copy->reserve(size + qsizetype(simdjson::SIMDJSON_PADDING));
            copy->append(text);
        }
        char *out = copy->data() + at;
        // Blanks cover the whole old token before the shorter one is written, so 1e400 becomes a 0
        // and four spaces. Every later byte keeps its offset, which the scan needs because it goes
        // on reading the original.
        std::memset(out, ' ', size_t(length));
        std::memcpy(out, with.data(), size_t(with.size()));
    };
    bool inString = false;
    for (qsizetype i = 0; i < size;) {
        const char c = data[i];
        if (inString) {
            if (c == '"') {
                inString = false;
                ++i;
            } else if (c == '\\' && i + 1 < size && data[i + 1] == 'u') {
                const int unit = hexUnit(data, size, i + 2);
                if (isHigh(unit) && lowAfter(data, size, i) >= 0) {
                    // Both halves are passed in one step; stopping after the first would make the
                    // second look like a lone low half.
                    i += 12;
                    continue;
                }
                if (isHigh(unit) || isLow(unit))
                    replace(i, "\\ufffd", 6);
                // A malformed escape (unit -1) is left in place, so the parser still refuses the
                // copy.
                i += 6;
            } else {
                // An escape is passed as two bytes, so the quote in \" does not end the string.
                i += c == '\\' ? 2 : 1;
            }
        } else if (c == '"') {
            inString = true;
            ++i;
        } else if (c == '-' || isDigit(c)) {
            qsizetype end = i;
            while (end < size && isNumberByte(data[end]))
                ++end;
            const QByteArrayView token(data + i, end - i);
            // A run that breaks the number grammar is not replaced: turning "01" into 0 would make
            // invalid text pass.
            if (isNumberToken(token) && beyondParser(token))
                replace(i, "0", token.size());
            i = end;
        } else {
            ++i;
        }
    }
    return copy;
}

// Only the error code matters here; the parsed root is dropped. When the room after the text is
// too small, the last argument has simdjson work on a padded copy of its own.
simdjson::error_code parse(simdjson::dom::parser &parser, const QByteArray &text)
{
    // simdjson reads up to SIMDJSON_PADDING bytes past the end.
    const bool padded = JsonCursor::roomAfter(text) >= qsizetype(simdjson::SIMDJSON_PADDING);
    simdjson::dom::element root;
    return parser.parse(text.constData(), size_t(text.size()), !padded).get(root);
}

void appendUtf8(QByteArray &out, char32_t code)
{
    if (code < 0x80) {
        out.append(char(code));
    } else if (code < 0x800) {
        // The lead byte carries the top bits and each following byte six more: U+00E9 gives 0xc3
        // 0xa9, and U+1F600 in the last branch gives 0xf0 0x9f 0x98 0x80.
        out.append(char(0xc0 | (code >> 6)));
        out.append(char(0x80 | (code & 0x3f)));
    } else if (code < 0x10000) {
        out.append(char(0xe0 | (code >> 12)));
        out.append(char(0x80 | ((code >> 6) & 0x3f)));
        out.append(char(0x80 | (code & 0x3f)));
    } else {
        out.append(char(0xf0 | (code >> 18)));
        out.append(char(0x80 | ((code >> 12) & 0x3f)));
        out.append(char(0x80 | ((code >> 6) & 0x3f)));
        out.append(char(0x80 | (code & 0x3f)));
    }
}

} // namespace

qsizetype JsonCursor::roomAfter(const QByteArray &text)
{
    // data_ptr() has no const form; it is only read here.
    return const_cast<QByteArray &>(text).data_ptr().freeSpaceAtEnd();
}

bool JsonCursor::isJson(const QByteArray &text)
{
    simdjson::dom::parser parser;
    const simdjson::error_code error = parse(parser, text);
    if (error == simdjson::SUCCESS)
        return true;
    // Only these two errors can come from the numbers and lone surrogates that
    // withinParserLimits() replaces. Any other, such as nesting too deep, is final, and so is a
    // number or string error when there was nothing to replace.
    if (error != simdjson::NUMBER_ERROR && error != simdjson::STRING_ERROR)
        return false;
    const std::optional<QByteArray> within = withinParserLimits(text);
    return within && parse(parser, *within) == simdjson::SUCCESS;
}

void JsonCursor::skipSpace()
{
    while (m_at < m_size && isSpace(m_data[m_at]))
        ++m_at;
}

char JsonCursor::peek()
{
    skipSpace();
    return m_at < m_size ? m_data[m_at] : '\0';
}

void JsonCursor::enter()
{
    skipSpace();
    ++m_at;
}

bool JsonCursor::nextMember(QByteArrayView &name)
{
    // The comma left by the previous member is passed here, so the first call and later ones work
    // alike.
    if (peek() == ',')
        ++m_at;
    if (peek() != '"') {
        ++m_at; // the closing brace
        return false;
    }
    const qsizetype end = stringEnd(m_data, m_size, m_at);
    // The view leaves out both quotes: for "ab" at 5, `end` is 9 and the length 9 - 5 - 2 = 2.
    // Escapes stay undecoded; nameIs() compares such a name.
    name = QByteArrayView(m_data + m_at + 1, end - m_at - 2);
    m_at = end;
    if (peek() == ':')
        ++m_at;
    skipSpace();
    return true;
}

bool JsonCursor::nextItem()
{
    if (peek() == ',')
        ++m_at;
    if (peek() == ']') {
        ++m_at;
        return false;
    }
    // False at the end of the text too, so a loop over the items stops even without a closing
    // bracket.
    return m_at < m_size;
}

QByteArrayView JsonCursor::value()
{
    skipSpace();
    const qsizetype begin = m_at;
    if (m_at >= m_size)
        return {};
    const char first = m_data[m_at];
    if (first == '"') {
        m_at = stringEnd(m_data, m_size, m_at);
    } else if (first == '{' || first == '[') {
        qsizetype depth = 0;
        do {
            const char c = m_data[m_at];
            if (c == '"') {
                // Strings are passed whole, so a bracket inside one does not change the depth. The
                // `continue` goes to the loop's condition, where the depth is at least 1 because
                // the first byte was a bracket.
                m_at = stringEnd(m_data, m_size, m_at);
                continue;
            }
            if (c == '{' || c == '[')
                ++depth;
            else if (c == '}' || c == ']')
                --depth;
            ++m_at;
        } while (depth > 0 && m_at < m_size);
    } else {
        // A number, true, false or null has no end mark of its own; it runs up to white space, a
        // comma or a closing bracket, which is left for the next call.
        while (m_at < m_size && !isSpace(m_data[m_at]) && m_data[m_at] != ',' &&
               m_data[m_at] != '}' && m_data[m_at] != ']')
            ++m_at;
    }
    return QByteArrayView(m_data + begin, m_at - begin);
}

namespace JsonValue {

QByteArray compact(QByteArrayView value)
{
    const char *data = value.data();
    const qsizetype size = value.size();
    QByteArray out;
    out.reserve(size);
    for (qsizetype i = 0; i < size;) {
        // White space inside a string is content, so strings are copied whole: {"a b": 1} becomes
        // {"a b":1}.
        if (data[i] == '"') {
            const qsizetype end = stringEnd(data, size, i);
            out.append(data + i, end - i);
            i = end;
            continue;
        }
        qsizetype end = i;
        while (end < size && data[end] != '"' && !isSpace(data[end]))
            ++end;
        out.append(data + i, end - i);
        while (end < size && isSpace(data[end]))
            ++end;
        i = end;
    }
    return out;
}

// Without an escape the result is `content` itself and `scratch` is untouched; otherwise it views
// `scratch` and lasts until that changes, so `content` must not lie in `scratch`. `replaced` is
// only ever set to true: the caller clears it beforehand.
QByteArrayView decodeString(QByteArrayView content, QByteArray &scratch, bool &replaced)
{
    const char *data = content.data();
    const qsizetype size = content.size();
    const void *first = std::memchr(data, '\\', size_t(size));
    if (!first)
        return content;
    scratch.truncate(0);
    qsizetype at = static_cast<const char *>(first) - data;
    scratch.append(data, at);
    while (at < size) {
        if (data[at] != '\\') {
            const void *next = std::memchr(data + at, '\\', size_t(size - at));
            const qsizetype stop = next ? static_cast<const char *>(next) - data : size;
            scratch.append(data + at, stop - at);
            at = stop;
            continue;
        }
        const char escape = at + 1 < size ? data[at + 1] : '\\';
        at += 2;
        switch (escape) {
        case 'b': scratch.append('\b'); break;
        case 'f': scratch.append('\f'); break;
        case 'n': scratch.append('\n'); break;
        case 'r': scratch.append('\r'); break;
        case 't': scratch.append('\t'); break;
        case 'u': {
            char32_t code = char32_t(hexUnit(data, size, at));
            // `at` is now on the hex digits, so the escape's backslash is at - 2.
            if (isHigh(int(code)) && lowAfter(data, size, at - 2) >= 0) {
                const int low = lowAfter(data, size, at - 2);
                code = 0x10000 + ((code - 0xd800) << 10) + char32_t(low - 0xdc00);
                at += 6;
            } else if (isHigh(int(code)) || isLow(int(code))) {
                code = 0xfffd;
                replaced = true;
            }
            appendUtf8(scratch, code);
            at += 4;
            break;
        }
        // A quote, a slash and a backslash stand for themselves.
        default: scratch.append(escape); break;
        }
    }
    return scratch;
}

qsizetype plainStringEnd(const char *data, qsizetype size)
{
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lastControl = _mm_set1_epi8(0x1f);
    // A block is loaded only when sixteen bytes remain, so nothing past `size` is read; the loop
    // below takes the rest, or everything without SSE2.
    for (; i + 16 <= size; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const int quotes = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quote));
        // Unsigned: a byte is a control character when its minimum with 0x1f is itself.
        const __m128i stop = _mm_or_si128(_mm_cmpeq_epi8(bytes, backslash),
                                          _mm_cmpeq_epi8(_mm_min_epu8(bytes, lastControl), bytes));
        const int stops = _mm_movemask_epi8(stop);
        if (quotes | stops) {
            // The lowest set bit is the earliest hit. With a quote at 5 and a backslash at 9 the
            // string ends at i + 5; the other way round the answer is -1.
            const int first = __builtin_ctz(unsigned(quotes | stops));
            return (quotes >> first) & 1 ? i + first : -1;
        }
    }
#endif
    for (; i < size; ++i) {
        // As a signed char, a UTF-8 byte from 0x80 up would be negative and pass for a control
        // character.
        const auto c = static_cast<unsigned char>(data[i]);
        if (c == '"')
            return i;
        if (c < 0x20 || c == '\\')
            return -1;
    }
    return -1;
}

bool nameIs(QByteArrayView content, QByteArrayView name)
{
    if (content == name)
        return true;
    if (!content.contains('\\'))
        return false;
    QByteArray scratch;
    bool replaced = false;
    return decodeString(content, scratch, replaced) == name;
}

std::optional<int> plainInt(QByteArrayView number)
{
    // An int has no negative zero, so "-0" could not be written back as it was read.
    if (!isIntegerToken(number) || number == "-0")
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return value;
}

std::optional<int> wholeInt(QByteArrayView number)
{
    if (std::optional<int> plain = plainInt(number))
        return plain;
    if (number == "-0")
        return 0;
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The range is tested before the conversion, since converting a double outside int's range is
    // undefined. A double holds every 32-bit int exactly, so the limits compare exactly:
    // 2147483647.0 is taken, 2147483648 is not.
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value) ||
        value != std::trunc(value) || value < double(INT_MIN) || value > double(INT_MAX))
        return std::nullopt;
    return int(value);
}

bool isZero(QByteArrayView number)
{
    for (const char c : number) {
        // The exponent cannot change whether a number is zero, so only the digits before it count:
        // 0.00e5 is zero, while 1e-400 is not, although a double would lose it.
        if (c == 'e' || c == 'E')
            return true;
        if (c >= '1' && c <= '9')
            return false;
    }
    return true;
}

} // namespace JsonValue
