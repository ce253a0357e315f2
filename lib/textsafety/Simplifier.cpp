/*
 * Converts traditional Chinese text to simplified, and leaves out the conversion when no character
 * of the text could be affected. The constructor walks the dictionaries of the converter's chain
 * and marks, in a table indexed by code point, the characters that some entry replaces.
 * simplified() then looks the text up in that table through mayChange() and calls the converter
 * only when it meets a marked character. The table is filled in the constructor and only read
 * afterwards.
 */
#include "Simplifier.h"

#include <opencc/Config.hpp>
#include <opencc/Conversion.hpp>
#include <opencc/ConversionChain.hpp>
#include <opencc/Converter.hpp>
#include <opencc/Dict.hpp>
#include <opencc/DictEntry.hpp>
#include <opencc/Lexicon.hpp>
#include <unicode/utf8.h>

namespace textsafety::detail {

namespace {

constexpr std::size_t codePoints = 0x110000;

std::u32string decoded(const std::string &utf8)
{
    std::u32string out;
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(utf8.data());
    const auto length = int32_t(utf8.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        // U8_NEXT gives a negative value for ill-formed bytes; one replacement character keeps the
        // positions countable and the later index in range.
        out.push_back(c < 0 ? U'\uFFFD' : char32_t(c));
    }
    return out;
}

} // namespace

Simplifier::Simplifier()
    : m_converter(opencc::Config().NewFromFile("t2s.json"))
    , m_changing(codePoints)
{
    // A segment the conversion replaces is a dictionary key; where the key and its value agree
    // character by character nothing changes, so only the characters where they differ count.
    for (const opencc::ConversionPtr &conversion :
         m_converter->GetConversionChain()->GetConversions()) {
        const opencc::LexiconPtr lexicon = conversion->GetDict()->GetLexicon();
        for (const auto &entry : *lexicon) {
            const std::u32string key = decoded(entry->Key());
            const std::u32string value = decoded(entry->GetDefault());
            for (std::size_t i = 0; i < key.size(); ++i) {
                // With equal lengths only the differing positions are marked: 頭髮 to 头发 marks both
                // characters. With different lengths no position pairs up, so the whole key is
                // marked, and value[i] is not read.
                if ((key.size() != value.size() || key[i] != value[i]) && key[i] < codePoints)
                    m_changing[key[i]] = true;
            }
        }
    }
}

const Simplifier &Simplifier::instance()
{
    static const Simplifier simplifier;
    return simplifier;
}

bool Simplifier::mayChange(const std::string &utf8) const
{
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(utf8.data());
    const auto length = int32_t(utf8.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        // The bound passes over ASCII and also the negative value of an ill-formed sequence, which
        // as std::size_t would index far outside the table.
        if (c >= 0x80 && m_changing[std::size_t(c)])
            return true;
    }
    return false;
}

std::string Simplifier::simplified(std::string utf8) const
{
    return mayChange(utf8) ? m_converter->Convert(utf8) : utf8;
}

} // namespace textsafety::detail
