#pragma once

#include <opencc/Common.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace textsafety::detail {

// Traditional to simplified Chinese with OpenCC's t2s. A text with none of the characters any
// entry of its dictionaries changes comes back as it is without a conversion, which is most of
// what people here write: the conversion costs some 75 µs for 280 characters, the look 0.5 µs.
class Simplifier
{
public:
    Simplifier();

    // Created on first use, then shared: the converter keeps no state between conversions.
    static const Simplifier &instance();

    std::string simplified(std::string utf8) const;

private:
    bool mayChange(const std::string &utf8) const;

    opencc::ConverterPtr m_converter;
    std::vector<bool> m_changing; // by code point
};

} // namespace textsafety::detail
