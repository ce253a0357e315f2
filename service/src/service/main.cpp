// aurelo-service: reads its flags, opens the storage, and serves until SIGTERM.
#include "base/Config.h"
#include "base/Crypto.h"
#include "storage/Database.h"
#include "http/HttpServer.h"
#include "base/Log.h"
#include "accounts/MailQueue.h"
#include "accounts/Mailer.h"
#include "storage/Migrations.h"
#include "service/Service.h"
#include "base/ServiceClock.h"
#include "moderation/ModerateCommand.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <malloc.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::chrono::seconds pruneInterval{15 * 60};

// One service per SQLite data folder: a second would be a second writer the first cannot see.
bool lockDataDir(const std::filesystem::path &dir)
{
    // O_CLOEXEC keeps a program started from here from inheriting the descriptor, and with it the
    // lock.
    const int fd = ::open((dir / "service.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // LOCK_NB makes a second service fail at once instead of waiting. The descriptor is left open
    // on purpose, as closing it would drop the lock. A file left from an earlier run does no harm,
    // because the lock counts and not the file.
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0; // held until the process ends
}

int serve(const Config &config)
{
    // Bodies over 128 KiB, and their parses, get mappings of their own that go back to the system
    // when freed. Left alone, glibc raises this threshold after the first large one and keeps the
    // later ones in its arenas for good.
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    std::filesystem::create_directories(config.dataDir);
    // `replace` sets the mode to 0700 even on a folder that already existed with wider access.
    std::filesystem::permissions(config.dataDir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    // hardware_concurrency() may return 0 when the count is unknown; 0 and 1 both become 2, and 8
    // stays 8.
    const int threads = config.threads > 0 ? config.threads
                                           : int(std::max(2u, std::thread::hardware_concurrency()));

    std::unique_ptr<Database> database;
    if (config.postgres()) {
        // As many connections as worker threads, on either engine.
        database = openPostgres(config.databaseUrl, threads, config.databaseTimeout);
    } else {
        // The lock must be held before the database file is opened.
        if (!lockDataDir(config.dataDir)) {
            logline::warn("another aurelo-service is using " + config.dataDir.string());
            return 1;
        }
        database = openSqlite((config.dataDir / "aurelo.sqlite3").string(), threads);
    }
    const ServiceClock clock(config.clockOffsetFile);
    // The tables have to exist before the mail queue and loadCodePepper() below are given the
    // database.
    migrate(*database, embeddedMigrations(), clock.nowMs());

    std::unique_ptr<Mailer> mailer =
        config.smtp ? smtpMailer(*config.smtp) : outboxMailer(config.dataDir / "outbox");
    MailQueue mail(*database, *mailer, clock, config.codeLifetime);
    // The context and the server's callbacks refer to these locals. They are destroyed in reverse
    // order, so the server goes first and the database last.
    ServiceContext context(config, *database, mail, clock);
    // Set before the server runs, so no request meets an empty secret.
    context.codePepper = loadCodePepper(*database);

    HttpServer server(
        config, [&config](const RequestHead &head) { return screenHead(config, head); },
        [&context](Request r) { return handle(context, std::move(r)); },
        [&context](Request &r) { return checkTokenFirst(context, r); }, threads);
    // The port that is logged below is the one bind() returns, not the configured one.
    const std::uint16_t port = server.bind();
    server.every(pruneInterval, [&context] { pruneExpired(context); });
    logline::info("storage: " + database->engine() +
                  (config.postgres() ? std::string() : " in " + config.dataDir.string()));
    logline::info(mailer->describe());
    if (!config.clockOffsetFile.empty())
        logline::warn("the clock follows " + config.clockOffsetFile.string() + " (tests only)");
    if (config.randomSeed)
        logline::warn("bottle picks follow a fixed seed (tests only)");
    // A colon means an IPv6 address, which needs brackets in a URL: "::1" becomes "[::1]".
    const std::string host = config.listenHost.find(':') == std::string::npos
                                 ? config.listenHost
                                 : "[" + config.listenHost + "]";
    logline::info("listening on " + std::string(config.tls() ? "https" : "http") + "://" + host +
                  ":" + std::to_string(port) + "/api");
    // Blocks until the server stops.
    server.run();
    logline::info("stopped");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Handled before the flags are parsed, since the command sorts its own arguments. The shift by
    // one makes "moderate" its argv[0].
    if (argc > 1 && std::string_view(argv[1]) == "moderate")
        return moderation::runCommand(argc - 1, argv + 1);
    const ConfigOutcome outcome = parseCommandLine(argc, argv);
    // No config with exit code 0 means the message was asked for, so it goes to standard output.
    if (!outcome.config) {
        (outcome.exitCode == 0 ? std::cout : std::cerr) << outcome.message;
        return outcome.exitCode;
    }
    // Has to succeed before serve(), which makes the code secret with crypto::newId().
    if (!crypto::initialise()) {
        logline::warn("libsodium cannot start");
        return 1;
    }
    try {
        return serve(*outcome.config);
    } catch (const std::exception &error) {
        logline::warn(error.what());
        return 1;
    }
}
