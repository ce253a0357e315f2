/*
 * Turns the command line and two environment variables into a Config, or into a text to show and a
 * status number. parseCommandLine checks each value on its own as it reads it, with small helpers
 * for numbers, rates, listen addresses and zone names. Rules that involve several options wait
 * until the loop is over, so the order of options does not matter to them. The first problem found
 * ends the parsing through refuse, and no partly filled Config is returned.
 */
#include "base/Config.h"

#include <algorithm>
#include <boost/asio/ip/address.hpp>
#include <charconv>
#include <cstdlib>
#include <vector>

namespace {

// Accepts a value only if the whole text is a number: "30s" stops at the s and is refused, as are
// an empty text, a leading space or plus sign, and a value too large for long long. A minus sign
// is accepted, so callers check the lower bound themselves.
std::optional<long long> number(const std::string &text)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "COUNT/SECONDS", as in --limit-codes-per-client 30/3600
std::optional<RateLimit> rateLimit(const std::string &text)
{
    // Splits at the first slash: "30/3600" gives 30 and 3600, while "30/60/5" fails because "60/5"
    // is not a number. Zero is refused on both sides.
    const auto slash = text.find('/');
    if (slash == std::string::npos)
        return std::nullopt;
    const auto count = number(text.substr(0, slash));
    const auto seconds = number(text.substr(slash + 1));
    if (!count || !seconds || *count < 1 || *seconds < 1)
        return std::nullopt;
    return RateLimit{int(*count), std::chrono::seconds(*seconds)};
}

// "HOST:PORT" or "[V6]:PORT"
bool splitListen(const std::string &text, std::string *host, std::uint16_t *port)
{
    // The last colon separates the port, since an IPv6 address has colons of its own: "[::1]:8787"
    // splits into "[::1]" and 8787, and the brackets are then removed.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::string name = text.substr(0, colon);
    if (name.size() > 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    const auto value = number(text.substr(colon + 1));
    // Port 0 is let through: it asks the system for a free port.
    if (!value || *value < 0 || *value > 65535)
        return false;
    boost::system::error_code error;
    boost::asio::ip::make_address(name, error);
    if (error && name != "localhost")
        return false;
    *host = name == "localhost" ? "127.0.0.1" : name;
    *port = std::uint16_t(*value);
    return true;
}

// An IANA name the C library can load; it silently takes UTC for any other.
bool knownTimeZone(const std::string &name)
{
    // An absolute name would replace the zoneinfo folder when the paths are joined, and ".." could
    // climb out of it.
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos)
        return false;
    // With an error code the test returns false for a missing file instead of throwing. A folder
    // such as "Asia" is refused too, since it is not a regular file.
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path("/usr/share/zoneinfo") / name,
                                            error);
}

// Every refusal leaves the config empty and carries status 2, where --help carries 0.
ConfigOutcome refuse(const std::string &why)
{
    return {std::nullopt, "aurelo-service: " + why + "\nTry 'aurelo-service --help'.\n", 2};
}

} // namespace

bool isLoopbackHost(const std::string &host)
{
    boost::system::error_code error;
    const auto address = boost::asio::ip::make_address(host, error);
    return !error && address.is_loopback();
}

// Written by hand, defaults included: nothing ties it to the parser or to Config, so a changed
// option, range or default has to be changed here as well.
std::string helpText()
{
    return R"(Usage: aurelo-service [options]

The Aurelo service: accounts, sessions and the cloud copy of the journal.

  --listen HOST:PORT        address to serve (default 127.0.0.1:8787; port 0 picks a free one).
                            Plain http only on a loopback address; any other needs TLS.
  --data-dir DIR            the service's folder: the SQLite database, the mail outbox
                            (default: $STATE_DIRECTORY when systemd gives one)
  --database URL            postgresql://user@host/db (or a libpq connection string) instead of
                            SQLite; several instances may share one database
  --database-timeout SECONDS
                            PostgreSQL: the limit of one statement, of connecting, and of
                            waiting for a free connection (default 10); past it a request
                            answers 503
  --tls-cert FILE           serve https with this certificate chain (PEM) ...
  --tls-key FILE            ... and its private key (PEM)
  --smtp-url URL            send codes through this relay (smtp://host:587, smtps://host:465);
                            without it codes go to DIR/outbox and standard error
  --smtp-from ADDRESS       the sender of those mails
  --smtp-user NAME          the relay's user; its password comes from AURELO_SMTP_PASSWORD
  --trust-forwarded-for     behind a reverse proxy: take the client's address from the last
                            X-Forwarded-For entry
  --threads N               worker threads (default: one per core)
  --max-connections-per-client N
                            open connections one client address may hold (default 64)
  --header-timeout SECONDS  time for a request's headers to arrive (default 10); its body
                            has as long again plus its length at the minimum rate
  --min-body-rate BYTES     the slowest body accepted, in bytes per second (default 16384)
  --password-cost OPS:MIB   Argon2id cost (default 2:64)
  --limit-codes-per-client N/SECONDS, --limit-logins-per-client N/SECONDS
                            rate limits (defaults 30/3600, 60/900)
  --sign-in-free-tries N    wrong passwords of one account before each further try waits,
                            1 s and doubling up to a minute (default 5)
  --time-zone NAME          the zone of the insights' weeks, months and years when the
                            request names none it knows (default Asia/Shanghai; a name
                            under /usr/share/zoneinfo)
  --ai-url URL              an OpenAI-compatible API (https://host/v1, or a local server's
                            http://127.0.0.1:PORT/v1) for the companion and the insights;
                            without it built-in ones answer
  --ai-model NAME           the model to ask
  --ai-key-file FILE        the API key, one line (leave out for local servers)
  --ai-timeout SECONDS      time limit of one call to it, tried twice (default 40)
  --limit-chats N/SECONDS, --limit-bottles N/SECONDS, --limit-comments N/SECONDS,
  --limit-reports N/SECONDS per-account limits (defaults 120/3600, 10/86400, 60/3600, 30/86400)
  --report-threshold N      distinct reports that hide a bottle or comment until reviewed
                            (default 3)
  --report-min-account-age SECONDS
                            reports count toward that threshold only from accounts at least
                            this old (default 86400, a day)
  --tombstone-days N        how long a deleted day is remembered for sync (default 400); a
                            machine that last synced before that pulls the whole journal
  --clock-offset-file FILE  for tests: milliseconds in FILE are added to the service's clock
  --random-seed N           for tests: bottle picks follow this seed (tokens and codes do not)

  aurelo-service moderate list|approve ID|remove ID [--data-dir DIR | --database URL]
                            the review queue: held and reported bottles and comments
  --help                    this text
)";
}

ConfigOutcome parseCommandLine(int argc, const char *const *argv)
{
    // Options that are not given keep the defaults of Config. An option given twice takes its last
    // value, since each one simply overwrites the field.
    Config config;
    // Skips argv[0], the program's name, so argc must be at least 1.
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string smtpUrl;
    std::string smtpFrom;
    std::string smtpUser;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &flag = args[i];
        // Ends the parsing at once, so options after it are not checked; a bad option before it is
        // still reported instead.
        if (flag == "--help" || flag == "-h")
            return {std::nullopt, helpText(), 0};
        if (flag == "--trust-forwarded-for") {
            config.trustForwardedFor = true;
            continue;
        }
        // Options that take a value. A new one needs an entry here and a branch in the chain
        // below; a switch without a value is handled before this list, like --trust-forwarded-for.
        static const std::vector<std::string> valued = {"--listen",
                                                        "--data-dir",
                                                        "--database",
                                                        "--database-timeout",
                                                        "--tls-cert",
                                                        "--tls-key",
                                                        "--smtp-url",
                                                        "--smtp-from",
                                                        "--smtp-user",
                                                        "--threads",
                                                        "--max-connections-per-client",
                                                        "--header-timeout",
                                                        "--min-body-rate",
                                                        "--password-cost",
                                                        "--limit-codes-per-client",
                                                        "--limit-logins-per-client",
                                                        "--sign-in-free-tries",
                                                        "--clock-offset-file",
                                                        "--random-seed",
                                                        "--time-zone",
                                                        "--ai-url",
                                                        "--ai-model",
                                                        "--ai-key-file",
                                                        "--ai-timeout",
                                                        "--limit-chats",
                                                        "--limit-bottles",
                                                        "--limit-comments",
                                                        "--limit-reports",
                                                        "--report-threshold",
                                                        "--report-min-account-age",
                                                        "--tombstone-days"};
        if (std::find(valued.begin(), valued.end(), flag) == valued.end())
            return refuse("unknown option " + flag);
        if (i + 1 >= args.size())
            return refuse("missing value after " + flag);
        // Takes the next argument whatever it looks like: in "--data-dir --threads 4" the folder
        // becomes "--threads", and "4" is then refused as an unknown option. The increment keeps
        // the loop from reading the value as an option.
        const std::string &value = args[++i];
        if (flag == "--listen") {
            if (!splitListen(value, &config.listenHost, &config.listenPort))
                return refuse("--listen needs HOST:PORT with a numeric address, not " + value);
        } else if (flag == "--data-dir") {
            // Stored as given; whether the folder exists or can be written is not checked here.
            config.dataDir = value;
        } else if (flag == "--database") {
            config.databaseUrl = value;
        } else if (flag == "--database-timeout") {
            const auto n = number(value);
            if (!n || *n < 1 || *n > 600)
                return refuse("--database-timeout needs a number of seconds from 1 to 600");
            config.databaseTimeout = std::chrono::seconds(*n);
        } else if (flag == "--tls-cert") {
            // Only the path is kept. The file is not opened here, so a missing or malformed
            // certificate does not show in this function's outcome.
            config.tlsCert = value;
        } else if (flag == "--tls-key") {
            config.tlsKey = value;
        } else if (flag == "--smtp-url") {
            // The three SMTP values wait in locals, because SmtpSettings is only built once the
            // whole line has been read and a relay is known to be wanted.
            smtpUrl = value;
        } else if (flag == "--smtp-from") {
            smtpFrom = value;
        } else if (flag == "--smtp-user") {
            smtpUser = value;
        } else if (flag == "--threads") {
            const auto n = number(value);
            // The range is tested on the long long before the cast to int, as with the other
            // counts here; a cast first could turn a huge number into one that looks valid.
            if (!n || *n < 1 || *n > 256)
                return refuse("--threads needs a number from 1 to 256");
            config.threads = int(*n);
        } else if (flag == "--max-connections-per-client") {
            const auto n = number(value);
            if (!n || *n < 1 || *n > 1000000)
                return refuse("--max-connections-per-client needs a number from 1 to 1000000");
            config.maxConnectionsPerClient = int(*n);
        } else if (flag == "--header-timeout") {
            const auto n = number(value);
            if (!n || *n < 1 || *n > 600)
                return refuse("--header-timeout needs a number of seconds from 1 to 600");
            config.headerTimeout = std::chrono::seconds(*n);
        } else if (flag == "--min-body-rate") {
            const auto n = number(value);
            // The shift binds tighter than the comparison, so the upper limit is 1073741824 bytes
            // per second.
            if (!n || *n < 1 || *n > 1LL << 30)
                return refuse("--min-body-rate needs a number of bytes per second");
            config.minBodyRate = std::size_t(*n);
        } else if (flag == "--password-cost") {
            const auto colon = value.find(':');
            // Without a colon, substr takes the whole value as OPS and MIB stays empty, so "2"
            // alone is refused below.
            const auto ops = number(value.substr(0, colon));
            const auto mib =
                colon == std::string::npos ? std::nullopt : number(value.substr(colon + 1));
            if (!ops || !mib || *ops < 1 || *mib < 1 || *mib > 4096)
                return refuse("--password-cost needs OPS:MIB, as in 2:64");
            config.passwordOps = static_cast<unsigned long long>(*ops);
            // "2:64" gives 67108864 bytes. The cast comes before the multiplication, so the
            // product is computed in size_t; the largest value allowed, 4096 MiB, would not fit in
            // 32 bits.
            config.passwordMemory = std::size_t(*mib) * 1024 * 1024;
        } else if (flag == "--limit-codes-per-client" || flag == "--limit-logins-per-client") {
            // The conditional below yields the field itself, not a copy, so the assignment lands
            // in the one the flag names.
            const auto limit = rateLimit(value);
            if (!limit)
                return refuse(flag + " needs COUNT/SECONDS");
            (flag == "--limit-codes-per-client" ? config.codesPerClient : config.loginsPerClient) =
                *limit;
        } else if (flag == "--sign-in-free-tries") {
            const auto n = number(value);
            if (!n || *n < 1 || *n > 1000)
                return refuse("--sign-in-free-tries needs a number from 1 to 1000");
            config.signInsPerAccount.freeTries = int(*n);
        } else if (flag == "--clock-offset-file") {
            config.clockOffsetFile = value;
        } else if (flag == "--random-seed") {
            const auto n = number(value);
            // Zero is a valid seed. A negative number is refused because the cast to unsigned
            // would wrap it: -1 would become 18446744073709551615.
            if (!n || *n < 0)
                return refuse("--random-seed needs a number");
            config.randomSeed = std::uint64_t(*n);
        } else if (flag == "--time-zone") {
            if (!knownTimeZone(value))
                return refuse("--time-zone needs a zone name such as Asia/Shanghai, not " + value);
            config.timeZone = value;
        } else if (flag == "--ai-url") {
            // rfind with position 0 can match only at the start, so this is a prefix test; it is
            // case-sensitive.
            if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0)
                return refuse("--ai-url needs an http:// or https:// address");
            config.aiBaseUrl = value;
            while (!config.aiBaseUrl.empty() && config.aiBaseUrl.back() == '/')
                config.aiBaseUrl.pop_back();
        } else if (flag == "--ai-model") {
            config.aiModel = value;
        } else if (flag == "--ai-key-file") {
            config.aiKeyFile = value;
        } else if (flag == "--ai-timeout") {
            const auto n = number(value);
            if (!n || *n < 1 || *n > 55)
                return refuse("--ai-timeout needs a number of seconds from 1 to 55");
            config.aiTimeout = std::chrono::seconds(*n);
        } else if (flag == "--limit-chats" || flag == "--limit-bottles" ||
                   flag == "--limit-comments" || flag == "--limit-reports") {
            // One branch serves four flags, and the last field in the chain below has no test of
            // its own. A flag added to the condition above but not to that chain would overwrite
            // the limit for reports.
            const auto limit = rateLimit(value);
            if (!limit)
                return refuse(flag + " needs COUNT/SECONDS");
            (flag == "--limit-chats"      ? config.chatsPerAccount
             : flag == "--limit-bottles"  ? config.bottlesPerAccount
             : flag == "--limit-comments" ? config.commentsPerAccount
                                          : config.reportsPerAccount) = *limit;
        } else if (flag == "--report-threshold") {
            const auto n = number(value);
            if (!n || *n < 1 || *n > 1000)
                return refuse("--report-threshold needs a number from 1 to 1000");
            config.reportThreshold = int(*n);
        } else if (flag == "--report-min-account-age") {
            const auto n = number(value);
            // Zero is allowed here, unlike in most of the other ranges: reports then count from
            // accounts of any age. The upper end is 31536000 seconds.
            if (!n || *n < 0 || *n > 365LL * 24 * 60 * 60)
                return refuse("--report-min-account-age needs a number of seconds up to a year");
            config.reportMinAccountAge = std::chrono::seconds(*n);
        } else if (flag == "--tombstone-days") {
            const auto n = number(value);
            if (!n || *n < 1 || *n > 100LL * 366)
                return refuse("--tombstone-days needs a number of days from 1 to 36600");
            // Computed in long long: the maximum of 36600 days is 3162240000 seconds, more than a
            // 32-bit int holds. The default of 400 days would be 34560000.
            config.tombstoneLifetime = std::chrono::seconds(*n * 24 * 60 * 60);
        } else {
            // Reached only by a flag that is in the list above but has no branch, so a half-added
            // option is refused instead of being silently ignored.
            return refuse("unknown option " + flag);
        }
    }

    // The option wins over the environment, and an empty STATE_DIRECTORY counts as unset. A folder
    // is required with --database too, since this check does not look at databaseUrl.
    if (config.dataDir.empty()) {
        if (const char *state = std::getenv("STATE_DIRECTORY"); state && *state)
            config.dataDir = state;
        else
            return refuse("--data-dir is needed (the database and the mail outbox live there)");
    }
    if (config.ai() && config.aiModel.empty())
        return refuse("--ai-url needs --ai-model");
    // Refused instead of ignored, so that a forgotten --ai-url does not quietly leave the built-in
    // answers in place. A missing key file is no error when the URL is given, because local
    // servers may need none.
    if (!config.ai() && (!config.aiModel.empty() || !config.aiKeyFile.empty()))
        return refuse("--ai-model and --ai-key-file need --ai-url");
    // Unequal when exactly one of the two is given; both or neither passes.
    if (config.tlsCert.empty() != config.tlsKey.empty())
        return refuse("--tls-cert and --tls-key go together");
    if (!config.tls() && !isLoopbackHost(config.listenHost))
        return refuse("plain http is served on a loopback address only; give --tls-cert and "
                      "--tls-key to listen on " +
                      config.listenHost);
    if (!smtpUrl.empty()) {
        if (smtpFrom.empty())
            return refuse("--smtp-url needs --smtp-from");
        // getenv returns null for an unset variable, and a std::string must not be built from
        // null, so that case becomes an empty password. An unset password is not an error, as a
        // relay may need no sign-in.
        const char *password = std::getenv("AURELO_SMTP_PASSWORD");
        config.smtp = SmtpSettings{smtpUrl, smtpFrom, smtpUser, password ? password : ""};
    }
    // The status is 0 here and for --help alike, so a caller tells the two apart by whether a
    // config is present.
    return {std::move(config), {}, 0};
}
