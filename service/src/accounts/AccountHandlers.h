#pragma once

#include "http/Exchange.h"

// The /auth rows and DELETE /account. Each takes the request (and the signed-in account where
// one is needed) and yields the envelope's `data` as JSON text, or throws ApiError. Those that
// hash a password await it from the hashing pool.
namespace accounts {

std::string sendRegisterCode(ServiceContext &context, const Request &request);
boost::asio::awaitable<std::string> registerAccount(ServiceContext &context, Request request);
boost::asio::awaitable<std::string> login(ServiceContext &context, Request request);
std::string refresh(ServiceContext &context, const Request &request);
// Sign-out: ends the session of the refresh token given. An unknown or ended one answers the
// same, so a sign-out sent again after a lost answer succeeds.
std::string logout(ServiceContext &context, const Request &request);
std::string forgotPassword(ServiceContext &context, const Request &request);
boost::asio::awaitable<std::string> resetPassword(ServiceContext &context, Request request);
std::string deleteAccount(ServiceContext &context, const std::string &accountId);

// E-mail addresses are kept trimmed and in lower case; empty when `text` is no address.
std::string normalizedEmail(std::string_view text);

} // namespace accounts
