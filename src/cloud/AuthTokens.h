#pragma once

#include "journal/JsonStore.h"

#include <QString>

#include <optional>

// The pair of tokens the service issues at sign-in and renewal; both opaque to the program.
struct AuthTokens
{
    QString accessToken; // sent as the bearer token
    QString refreshToken; // used only to obtain a new pair

    friend bool operator==(const AuthTokens &, const AuthTokens &) = default;

    // A `tokens` record as the service sends it; nothing when `record` is not an object. Members
    // that are missing or not texts read as empty.
    static std::optional<AuthTokens> fromJson(const OrderedJson &record);
};

// The two fields of the service's user record that the program reads; the record itself is kept
// as the service sent it.
struct AccountUser
{
    QString email;
    QString displayName; // may be empty

    static AccountUser fromJson(const OrderedJson &record);
};
