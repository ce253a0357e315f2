#pragma once

#include <cstddef>

namespace textsafety::detail {

struct Folded;

// A mainland mobile number, 1[3-9] and nine digits, anywhere in a run of digits: with a country
// code before it, in a longer run, in digits of any script (一三八, 幺, ①) with anything between.
bool holdsMobileNumber(const Folded &text);

// Whether an account id (five or more Latin letters or digits, a digit among them) follows the
// name of a messenger that ends at `end`, maybe after "是" or "号".
bool idFollows(const Folded &text, std::size_t end);

} // namespace textsafety::detail
