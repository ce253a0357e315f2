#pragma once

#include <QString>

#include <optional>

// What a token renewal came to: a new access token, a refusal (the session has ended), or no
// answer at all, after which the session stands and the next 401 renews again.
struct RenewalOutcome
{
    std::optional<QString> token; // the new access token; nothing: not renewed
    bool answered = true; // false: no answer arrived; the waiting call fails as a lost connection

    static RenewalOutcome renewed(QString token) { return {std::move(token), true}; }
    static RenewalOutcome refused() { return {std::nullopt, true}; }
    static RenewalOutcome unanswered() { return {std::nullopt, false}; }
};
