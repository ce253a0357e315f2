#pragma once

#include <QString>
#include <QUrl>

// The base address of the Aurelo service: one value for the whole program, fixed when it is
// built (the CMake cache variable AURELO_API_BASE, checked there). Every request goes to it
// followed directly by the request's path, e.g. https://example.com/api + /auth/login.
extern const QString API_BASE;

[[nodiscard]] QUrl apiBaseUrl();

// Whether a base address may carry the session's tokens: https, or http to 127.0.0.1, ::1 or
// localhost for a service on this machine; no credentials, query or fragment.
[[nodiscard]] bool isAllowedApiBase(const QUrl &base);
