#pragma once

#include "Service.h"

// POST /sync/push and /sync/pull for the signed-in account.
namespace journal {

std::string push(ServiceContext &context, const Request &request, const std::string &accountId);
std::string pull(ServiceContext &context, const std::string &accountId);

} // namespace journal
