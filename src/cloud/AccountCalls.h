#pragma once

#include "ServiceError.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class ApiClient;

// The account operations of the service that need no session: the registration code and the
// password reset. None carries a token and none reads its result; each yields nothing on success
// and the ServiceError of apiFetch on failure. Addresses go out trimmed and in lower case.
//
//   sendRegisterCode  POST /auth/register/send-code {email}
//   forgotPassword    POST /auth/forgot-password {email}
//   resetPassword     POST /auth/reset-password {email, code (trimmed), password (as typed)}
namespace AccountCalls {

QCoro::Task<std::optional<ServiceError>> sendRegisterCode(ApiClient &api, QString email);
QCoro::Task<std::optional<ServiceError>> forgotPassword(ApiClient &api, QString email);
QCoro::Task<std::optional<ServiceError>> resetPassword(ApiClient &api, QString email,
                                                       QString code, QString password);

} // namespace AccountCalls
