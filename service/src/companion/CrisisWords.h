#pragma once

#include <string>
#include <string_view>

// Words of suicide and self-harm in a chat message or a bottle, and where to find help. The list
// is kept by hand in CrisisWords.cpp; its tests hold the phrases it must and must not catch.
namespace crisis {

bool speaksOfSelfHarm(std::string_view text);

// The verified numbers, as one paragraph of the answer.
const std::string &resources();

} // namespace crisis
