#pragma once

#include "base/Config.h"
#include "base/RandomSource.h"
#include "base/ServiceClock.h"
#include "base/WorkPool.h"
#include "http/PullAnswers.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class AiProvider;
class Database;
class MailQueue;

// One request as the handlers see it, already read whole by the connection loop.
struct Request
{
    std::string method;
    std::string path; // without the query
    std::string query;
    std::string authorization;
    std::string body;
    std::string clientAddress;
    // Set when the token was checked before the body was read (see HeadVerdict::tokenFirst).
    std::optional<std::string> account;
};

struct Reply
{
    int status = 200;
    std::string body; // the envelope's text
    std::vector<std::pair<std::string, std::string>> headers;
};

// What every handler may use; built once by main().
struct ServiceContext
{
    const Config &config;
    Database &database;
    MailQueue &mail;
    const ServiceClock &clock;
    std::string codePepper;
    // Argon2id, one thread per run allowed at once: each holds passwordMemory.
    WorkPool hashing;
    std::shared_ptr<const AiProvider> ai; // never null; configured() tells whether one answers
    RandomSource chance; // which bottle a pick finds
    PullAnswers pulls{64 * 1024 * 1024};

    ServiceContext(const Config &config, Database &database, MailQueue &mail,
                   const ServiceClock &clock);
    [[nodiscard]] std::int64_t now() const { return clock.nowMs(); }
};

// The envelope for a request the connection loop refuses before any handler (too large, say).
Reply refusal(int status, const std::string &message);

// What the connection loop knows of a request once its headers are in.
struct RequestHead
{
    std::string_view method;
    std::string_view path; // without the query
    std::optional<std::uint64_t> length; // none: chunked
};

// Decided from the head alone, before a byte of body is read: a refusal (unknown route, wrong
// method, too long for the route), or how much body the route may send. A signed-in route whose
// body is larger than a sign-in's, or of unknown length, has its token checked first, so a client
// without an account never gets more than a small body into memory.
struct HeadVerdict
{
    std::optional<Reply> refusal;
    std::size_t bodyLimit = 0;
    bool tokenFirst = false;
};
