#pragma once

#include "Service.h"

#include <string>

namespace insights {

// POST /insights/generate?period=week|month|year: an Insight record of the account's journal.
std::string generate(ServiceContext &context, const Request &request, const std::string &accountId);

} // namespace insights
