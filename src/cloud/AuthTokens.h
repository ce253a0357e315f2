#pragma once

#include "storage/JsonStore.h"

#include <QString>
#include <QStringView>

#include <optional>

// The longest token taken; the service's are a few dozen characters.
inline constexpr qsizetype kMaxTokenLength = 4096;

// Whether `token` can travel as header text: visible ASCII only, no space, no control
// character, at most kMaxTokenLength long. A token with a line break in it would add headers of
// its own to every request, and one of megabytes would be sent as such a header every time.
[[nodiscard]] bool isHeaderToken(QStringView token);

// The pair of tokens the service issues at sign-in and renewal; both opaque to the program.
struct AuthTokens
{
    QString accessToken; // sent as the bearer token
    QString refreshToken; // used only to obtain a new pair

    friend bool operator==(const AuthTokens &, const AuthTokens &) = default;

    // A `tokens` record as the service sends it (or as the credential store keeps it); nothing
    // when `record` is not an object, its `accessToken` is not a non-empty header token, or its
    // `refreshToken` is neither absent, null, empty nor a header token. A refresh token left out
    // reads as empty: that pair cannot be renewed.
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
