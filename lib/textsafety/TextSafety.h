#pragma once

#include <string>
#include <string_view>

// The checks every text a person writes to others or to the companion passes: words of suicide
// and self-harm, and what holds a bottle or a comment for an operator. All of them match on one
// normalised form, so a full-width letter, a zero-width character or a traditional form reads
// like the listed word. Any bytes are accepted; invalid UTF-8 reads as a replacement character.
namespace textsafety {

// The one normalised form the checks match on (UTF-8 in, UTF-8 out): NFKC, simplified Chinese,
// ASCII in lower case and digits inside a Latin word as the letters they stand for, without
// format characters, marks, punctuation, symbols, emoji and spaces: "Ｓｕ1cide，輕生" becomes
// "suicide轻生".
std::string normalised(std::string_view utf8);
// Suicide or self-harm.
bool speaksOfSelfHarm(std::string_view utf8);
// Why a bottle or comment is held: "abuse", "sexual", "contact", "spam", "illegal", or empty.
std::string heldReason(std::string_view utf8);
// Both checks of a bottle or comment on one normalisation: a text of suicide or self-harm is
// held as "crisis", before any other reason.
struct Verdict
{
    bool crisis = false;
    std::string held; // "crisis", a reason of heldReason, or empty: it drifts
};
Verdict judged(std::string_view utf8);
// The one crisis paragraph the answers carry: the national psychological assistance hotline
// 12356 (24 hours in most regions), and 110 / 120 for immediate danger; no other number.
const std::string &crisisResources();

} // namespace textsafety
