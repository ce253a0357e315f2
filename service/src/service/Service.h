#pragma once

#include "http/Exchange.h"

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Database;

// Routes a request to its handler and turns every outcome, failures included, into an envelope.
// Runs on a request worker and blocks it on the database only: an AI call, a password hash or a
// mail is awaited from a pool of its own.
boost::asio::awaitable<Reply> handle(ServiceContext &context, Request request);

HeadVerdict screenHead(const Config &config, const RequestHead &head);

// Blocking: checks the token of a request whose body is not read yet and sets its account; the
// refusal when there is no live session.
std::optional<Reply> checkTokenFirst(ServiceContext &context, Request &request);

// Once at start: the secret that keys stored code hashes, shared by instances on one database.
std::string loadCodePepper(Database &database);
// Now and then: drops expired tokens, sessions, codes and rate windows.
void pruneExpired(ServiceContext &context);
