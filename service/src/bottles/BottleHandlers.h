#pragma once

#include "http/Exchange.h"

#include <cstdint>
#include <string>

class SqlConnection;

// Drift bottles: anonymous short messages picked at random, liked, commented on and reported.
// No answer ever names or identifies an author.
namespace bottles {

std::string pick(ServiceContext &context, const std::string &accountId);
std::string throwBottle(ServiceContext &context, const Request &request,
                        const std::string &accountId);
std::string like(ServiceContext &context, const Request &request, const std::string &accountId);
std::string comments(ServiceContext &context, const Request &request, const std::string &accountId);
std::string comment(ServiceContext &context, const Request &request, const std::string &accountId);
std::string notifications(ServiceContext &context, const std::string &accountId);
std::string report(ServiceContext &context, const Request &request, const std::string &accountId);

// Tells a bottle's author of a like or a comment (`kind`), with the start of `text`; nothing
// when the author did it.
void notifyAuthor(SqlConnection &c, const std::string &author, const std::string &bottleId,
                  const std::string &actor, const char *kind, const std::string &text,
                  std::int64_t now);

} // namespace bottles
