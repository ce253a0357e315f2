#pragma once

#include "http/Exchange.h"

#include <string>

namespace insights {

// POST /insights/generate?period=week|month|year: an Insight record of the account's journal.
// With a provider, its text is awaited: the request's worker serves others meanwhile.
boost::asio::awaitable<std::string> generate(ServiceContext &context, Request request,
                                             std::string accountId);

} // namespace insights
