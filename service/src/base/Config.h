#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

// One limit over a window: at most `count` events per `window`.
struct RateLimit
{
    int count;
    std::chrono::seconds window;
};

// A growing wait instead of a lockout: after `freeTries` failures in a row each further try
// waits `firstWait`, doubled with every failure up to `longestWait`. A run of failures is
// forgotten once nothing was tried for `forgetAfter`.
struct Throttle
{
    int freeTries;
    std::chrono::seconds firstWait;
    std::chrono::seconds longestWait;
    std::chrono::seconds forgetAfter;
};

struct SmtpSettings
{
    std::string url; // smtp://relay:587 or smtps://relay:465
    std::string from;
    std::string user;
    std::string password; // from the environment only, never the command line
};

// Everything the service is told at start; read once by main(), then only passed around.
struct Config
{
    std::string listenHost = "127.0.0.1";
    std::uint16_t listenPort = 8787;
    std::filesystem::path dataDir;
    std::string databaseUrl; // empty: SQLite in dataDir
    // PostgreSQL: a statement's limit, a connection attempt's, and a request's wait for a free
    // connection; a stalled link costs a request about this long, then it answers 503.
    std::chrono::seconds databaseTimeout{10};
    std::filesystem::path tlsCert;
    std::filesystem::path tlsKey;
    std::optional<SmtpSettings> smtp;
    // Behind a reverse proxy the client's address is the last X-Forwarded-For entry.
    bool trustForwardedFor = false;
    int threads = 0; // 0: one per core
    std::filesystem::path clockOffsetFile; // tests only: milliseconds added to the clock
    std::optional<std::uint64_t> randomSeed; // tests only: bottle picks repeat from this seed

    std::size_t maxBodyBytes = 4 * 1024 * 1024;
    // Sign-in, sign-up and the other routes open to anyone: their bodies are a few short texts.
    std::size_t maxOpenBodyBytes = 16 * 1024;
    std::size_t maxHeaderBytes = 8 * 1024;
    int maxJsonDepth = 32;
    std::chrono::seconds readTimeout{30}; // writing an answer, the TLS shutdown
    std::chrono::seconds idleTimeout{60}; // a kept-alive connection waiting for its next request
    // From a request's first byte (or the connection's start) to the end of its headers; a body
    // then has this long again plus its length at minBodyRate.
    std::chrono::seconds headerTimeout{10};
    std::size_t minBodyRate = 16 * 1024; // bytes per second
    // Open connections per client address; with --trust-forwarded-for, per forwarded address.
    int maxConnectionsPerClient = 64;
    std::chrono::seconds shutdownGrace{20};

    std::chrono::seconds accessTokenLifetime{15 * 60};
    std::chrono::seconds refreshTokenLifetime{60 * 24 * 60 * 60};
    std::chrono::seconds codeLifetime{10 * 60};
    int codeAttempts = 5;
    // Argon2id cost: libsodium's interactive level unless told otherwise.
    unsigned long long passwordOps = 2;
    std::size_t passwordMemory = 64 * 1024 * 1024;
    int hashingSlots = 4; // Argon2id runs at once, each holding passwordMemory

    RateLimit codesPerAddress{1, std::chrono::seconds(60)};
    RateLimit codesPerAddressDaily{10, std::chrono::seconds(24 * 60 * 60)};
    RateLimit codesPerClient{30, std::chrono::seconds(60 * 60)};
    RateLimit loginsPerClient{60, std::chrono::seconds(15 * 60)};
    // Wrong passwords slow down the next try of that account, from anywhere, and the next try
    // from that client address, for any account; neither ever locks the owner out.
    Throttle signInsPerAccount{5, std::chrono::seconds(1), std::chrono::seconds(60),
                               std::chrono::seconds(15 * 60)};
    Throttle signInsPerClient{10, std::chrono::seconds(1), std::chrono::seconds(60),
                              std::chrono::seconds(15 * 60)};
    RateLimit refreshesPerClient{600, std::chrono::seconds(15 * 60)};

    // The zone whose calendar decides "this week", "this month" and "this year" for insights.
    std::string timeZone = "Asia/Shanghai";
    // An OpenAI-compatible chat-completions endpoint; none configured: the built-in writer and
    // companion answer.
    std::string aiBaseUrl; // e.g. https://api.example.com/v1 or http://127.0.0.1:11434/v1
    std::string aiModel;
    std::filesystem::path aiKeyFile; // the bearer key, one line; empty for local servers
    std::chrono::seconds aiTimeout{40}; // per attempt; two attempts stay under the client's limit
    int aiSlots = 16; // provider calls under way at once
    RateLimit chatsPerAccount{120, std::chrono::seconds(60 * 60)};
    RateLimit bottlesPerAccount{10, std::chrono::seconds(24 * 60 * 60)};
    RateLimit commentsPerAccount{60, std::chrono::seconds(60 * 60)};
    int reportThreshold = 3; // distinct reporters that hide a bottle or comment until reviewed
    // Reports of accounts younger than this are kept but not counted toward the threshold, so
    // a few accounts made at once by one person cannot hide a bottle.
    std::chrono::seconds reportMinAccountAge{24 * 60 * 60};
    RateLimit reportsPerAccount{30, std::chrono::seconds(24 * 60 * 60)};
    // A deleted day is kept as a tombstone this long; a pull whose cursor predates a dropped one
    // gets the whole journal.
    std::chrono::seconds tombstoneLifetime{400LL * 24 * 60 * 60};

    [[nodiscard]] bool tls() const { return !tlsCert.empty(); }
    [[nodiscard]] bool postgres() const { return !databaseUrl.empty(); }
    [[nodiscard]] bool ai() const { return !aiBaseUrl.empty(); }
};

// What the command line asked for: a configuration to run, a text to print, or a refusal.
struct ConfigOutcome
{
    std::optional<Config> config;
    std::string message; // the help text, or why the command line is refused
    int exitCode = 0;
};

ConfigOutcome parseCommandLine(int argc, const char *const *argv);
bool isLoopbackHost(const std::string &host);
std::string helpText();
