/*
 * Turns sign-in records into structs: a bad token rejects the whole pair, while a user record that
 * is not an object just gives empty fields.
 */
#include "AuthTokens.h"

#include <algorithm>

bool isHeaderToken(QStringView token)
{
    return !token.isEmpty() && token.size() <= kMaxTokenLength &&
           std::all_of(token.begin(), token.end(), [](QChar c) {
        // Passes 0x21 to 0x7e, so 'é' (0xe9) fails and so does DEL (0x7f).
        return c.unicode() > 0x20 && c.unicode() < 0x7f;
    });
}

std::optional<AuthTokens> AuthTokens::fromJson(const OrderedJson &record)
{
    if (!record.is_object())
        return std::nullopt;
    AuthTokens tokens{::fromJson(record.value("accessToken", OrderedJson())),
                      ::fromJson(record.value("refreshToken", OrderedJson()))};
    if (!isHeaderToken(tokens.accessToken))
        return std::nullopt;
    // The raw member is looked at again because its converted text is not enough: a number such as
    // 5 must be refused, not mistaken for a token left out.
    const auto refresh = record.find("refreshToken");
    const bool refreshUsable = refresh == record.end() || refresh->is_null() ||
                               (refresh->is_string() && (tokens.refreshToken.isEmpty() ||
                                                         isHeaderToken(tokens.refreshToken)));
    if (!refreshUsable)
        return std::nullopt;
    return tokens;
}

AccountUser AccountUser::fromJson(const OrderedJson &record)
{
    if (!record.is_object())
        return {};
    return {::fromJson(record.value("email", OrderedJson())),
            ::fromJson(record.value("displayName", OrderedJson()))};
}
