#pragma once

#include "Config.h"
#include "ServiceClock.h"

#include <memory>
#include <semaphore>
#include <string>
#include <utility>
#include <vector>

class AiProvider;
class Database;
class Mailer;

// One request as the handlers see it, already read whole by the connection loop.
struct Request
{
    std::string method;
    std::string path; // without the query
    std::string query;
    std::string authorization;
    std::string body;
    std::string clientAddress;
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
    Mailer &mailer;
    const ServiceClock &clock;
    std::string codePepper;
    std::counting_semaphore<256> hashingSlots;
    std::shared_ptr<const AiProvider> ai; // never null; configured() tells whether one answers

    ServiceContext(const Config &config, Database &database, Mailer &mailer,
                   const ServiceClock &clock);
    [[nodiscard]] std::int64_t now() const { return clock.nowMs(); }
};

// Routes a request to its handler and turns every outcome, failures included, into an envelope.
// Blocking: runs on a worker thread.
Reply handle(ServiceContext &context, const Request &request);

// The envelope for a request the connection loop refuses before any handler (too large, say).
Reply refusal(int status, const std::string &message);

// Once at start: the secret that keys stored code hashes, shared by instances on one database.
std::string loadCodePepper(Database &database);
// Now and then: drops expired tokens, sessions, codes and rate windows.
void pruneExpired(ServiceContext &context);
