#pragma once

#include "ServiceError.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class ApiClient;

// The account operations of the service that need no session: the registration code and the
// password reset. None carries a token; each yields nothing on success and the ServiceError of
// apiFetch on failure, the registration code also whether the service kept its mail in its own
// outbox instead of sending it. Addresses go out trimmed and in lower case.
//
//   sendRegisterCode  POST /auth/register/send-code {email}
//   forgotPassword    POST /auth/forgot-password {email}
//   resetPassword     POST /auth/reset-password {email, code (trimmed), password (as typed)}
namespace AccountCalls {

struct CodeSent
{
    std::optional<ServiceError> failure;
    // A service without a mail relay writes the mail into its outbox folder.
    bool keptInOutbox = false;
};

QCoro::Task<CodeSent> sendRegisterCode(ApiClient &api, QString email);
QCoro::Task<std::optional<ServiceError>> forgotPassword(ApiClient &api, QString email);
QCoro::Task<std::optional<ServiceError>> resetPassword(ApiClient &api, QString email,
                                                       QString code, QString password);

} // namespace AccountCalls
