#pragma once

#include "Service.h"

#include <string>

// The companion conversation of one account: POST /chat, GET and DELETE /chat/history.
namespace chat {

std::string send(ServiceContext &context, const Request &request, const std::string &accountId);
std::string history(ServiceContext &context, const std::string &accountId);
std::string clear(ServiceContext &context, const std::string &accountId);

} // namespace chat
