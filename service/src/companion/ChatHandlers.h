#pragma once

#include "http/Exchange.h"

#include <string>

// The companion conversation of one account: POST /chat, GET and DELETE /chat/history.
namespace companion {

// The provider's reply is awaited: the request's worker serves others meanwhile.
boost::asio::awaitable<std::string> send(ServiceContext &context, Request request,
                                         std::string accountId);
std::string history(ServiceContext &context, const std::string &accountId);
std::string clear(ServiceContext &context, const std::string &accountId);

} // namespace companion
