#include "AuthTokens.h"

std::optional<AuthTokens> AuthTokens::fromJson(const OrderedJson &record)
{
    if (!record.is_object())
        return std::nullopt;
    return AuthTokens{::fromJson(record.value("accessToken", OrderedJson())),
                      ::fromJson(record.value("refreshToken", OrderedJson()))};
}

AccountUser AccountUser::fromJson(const OrderedJson &record)
{
    if (!record.is_object())
        return {};
    return {::fromJson(record.value("email", OrderedJson())),
            ::fromJson(record.value("displayName", OrderedJson()))};
}
