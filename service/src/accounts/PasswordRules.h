#pragma once

#include <optional>
#include <string>
#include <string_view>

// What a new password must be, at sign-up and at a reset; signing in checks none of it, so a
// password set under older rules still works.
namespace passwords {

// The text the user is shown when `password` may not be set for `email` (normalised); nothing
// when it may.
std::optional<std::string> problemWith(std::string_view password, std::string_view email);

// One of the passwords leaked most often, compared without regard to ASCII case.
bool isCommon(std::string_view password);

} // namespace passwords
