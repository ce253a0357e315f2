#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

// The base address of the Aurelo service. API_BASE is the build's default (the CMake cache
// variable AURELO_API_BASE, checked when configuring); a start may name another one, checked by
// apiBaseProblem(). Every request goes to the base followed directly by the request's path, e.g.
// https://example.com/api + /auth/login.
extern const QString API_BASE;

[[nodiscard]] QUrl apiBaseUrl();

// Why an address cannot be the service's base. The same rule as cmake/ApiBase.cmake, case for
// case: an address one of them takes, the other takes too.
enum class ApiBaseProblem {
    // Not http(s)://host[:port]/path with the path's plain characters: a user, a query, a
    // fragment or another scheme end up here.
    Shape,
    Host,
    Port,
    // http to a host other than 127.0.0.1, [::1] or localhost.
    PlainHttp,
    // The path does not end in /api (a trailing slash included).
    Path,
};

// Nothing when `address` may be the base.
[[nodiscard]] std::optional<ApiBaseProblem> apiBaseProblem(QStringView address);

// Why the address is refused, as a sentence for standard error.
[[nodiscard]] QString describeApiBaseProblem(ApiBaseProblem problem);

// Whether a base address may carry the session's tokens: https, or http to 127.0.0.1, ::1 or
// localhost for a service on this machine; no credentials, query or fragment.
[[nodiscard]] bool isAllowedApiBase(const QUrl &base);
