/*
 * Carries out one operator action and exits: it prints the held and hidden bottles and comments,
 * or approves or removes one item by its id. The arguments are split into command words and flags,
 * and the flags go through the same parser as the service's own. The chosen engine is then opened
 * with a single connection and migrated before the first query. Listing only reads, while a
 * decision makes its changes in one write transaction, so the status, the reports and the author's
 * notice change together or not at all.
 */
#include "moderation/ModerateCommand.h"

#include "base/Config.h"
#include "storage/Database.h"
#include "storage/Migrations.h"
#include "base/ServiceClock.h"
#include "bottles/BottleHandlers.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace moderation {

namespace {

const char *const usage =
    "Usage: aurelo-service moderate list|approve ID|remove ID [--data-dir DIR | --database URL]\n";

// The queue: what waits for a decision, held by the filter or hidden by reports.
void list(Database &database)
{
    database.read([](SqlConnection &c) {
        // Shared by both queries: each must alias its table as t and pass the target type as $1.
        // Reports already reviewed do not count.
        static constexpr const char *reportCount =
            "(SELECT COUNT(*) FROM reports r WHERE r.target_type = $1 AND r.target_id = t.id "
            "AND r.reviewed_at IS NULL)";
        const SqlRows bottles = c.query(
            std::string("SELECT t.id, t.status, t.held_reason, t.created_at, t.content, ") +
                reportCount +
                " FROM bottles t WHERE t.status IN ('held', 'hidden') ORDER BY t.created_at",
            {std::string("bottle")});
        const SqlRows comments =
            c.query(std::string("SELECT t.id, t.status, t.held_reason, t.created_at, t.content, ") +
                        reportCount +
                        " FROM bottle_comments t WHERE t.status IN ('held', 'hidden') "
                        "ORDER BY t.created_at",
                    {std::string("comment")});
        for (const auto &[kind, rows] :
             {std::pair<const char *, const SqlRows &>{"bottle", bottles}, {"comment", comments}}) {
            for (std::size_t r = 0; r < rows.size(); ++r) {
                // A hidden item with three open reports shows "reported:3"; one the filter held
                // for advertising shows "held:spam".
                const std::string why = rows.text(r, 1) == "hidden" ? "reported:" + rows.text(r, 5)
                                                                    : "held:" + rows.text(r, 2);
                // The content goes last, so a tab inside it cannot shift the columns before it.
                std::cout << kind << '\t' << rows.text(r, 0) << '\t' << why << '\t'
                          << isoTime(rows.integer(r, 3)) << '\t' << rows.text(r, 4) << '\n';
            }
        }
        if (bottles.empty() && comments.empty())
            std::cout << "the review queue is empty\n";
    });
}

// Approving lets the item drift (a held comment then tells the bottle's author); removing ends
// it. Either way its open reports are settled.
bool decide(Database &database, const std::string &id, bool approve, std::int64_t now)
{
    bool found = false;
    database.write([&](SqlConnection &c) {
        // The id alone does not tell which kind it belongs to, so both tables are tried. The table
        // names come from this fixed list and may be joined into the SQL; the id goes in as a
        // parameter.
        for (const auto &[type, table] : {std::pair<std::string, std::string>{"bottle", "bottles"},
                                          {"comment", "bottle_comments"}}) {
            // The old status has to be read before the update, because the notice below depends on
            // it.
            const SqlRows before = c.query("SELECT status FROM " + table + " WHERE id = $1", {id});
            if (before.empty())
                continue;
            found = true;
            c.query("UPDATE " + table + " SET status = $2 WHERE id = $1",
                    {id, std::string(approve ? "open" : "removed")});
            // Reports settled earlier keep their first review time.
            c.query("UPDATE reports SET reviewed_at = $3 WHERE target_type = $1 AND "
                    "target_id = $2 AND reviewed_at IS NULL",
                    {type, id, now});
            // Only a comment that was still held leads to a notice. Approving it a second time
            // finds "open" and a reported one is "hidden", so neither tells the author again.
            if (approve && type == "comment" && before.text(0, 0) == "held") {
                const SqlRows comment =
                    c.query("SELECT b.author_id, b.id, c.author_id, c.content FROM "
                            "bottle_comments c JOIN bottles b ON b.id = c.bottle_id "
                            "WHERE c.id = $1",
                            {id});
                bottles::notifyAuthor(c, comment.text(0, 0), comment.text(0, 1), comment.text(0, 2),
                                      "comment", comment.text(0, 3), now);
            }
        }
    });
    return found;
}

} // namespace

int runCommand(int argc, const char *const *argv)
{
    // The parser is given the program's name at index 0, as main() gives it; argv[0], which is
    // "moderate", is left out.
    std::vector<const char *> flags = {"aurelo-service"};
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) == 0) {
            flags.push_back(argv[i]);
            // Every flag but --help takes the next argument as its value, so "--data-dir /x
            // approve 7" leaves the words "approve" and "7". The pointers kept are those of argv,
            // since `arg` ends with each round.
            if (arg != "--help" && i + 1 < argc)
                flags.push_back(argv[++i]);
        } else {
            words.push_back(arg);
        }
    }
    // With PostgreSQL the data folder (the outbox) plays no part here.
    const auto given = [&](std::string_view flag) {
        return std::find(flags.begin(), flags.end(), flag) != flags.end();
    };
    if (given("--database") && !given("--data-dir")) {
        flags.push_back("--data-dir");
        flags.push_back(".");
    }
    const bool listing = words.size() == 1 && words[0] == "list";
    const bool deciding = words.size() == 2 && (words[0] == "approve" || words[0] == "remove");
    // The words are checked before the flags are parsed, so --help without a command also ends
    // here, with status 2.
    if (!listing && !deciding) {
        std::cerr << usage;
        return 2;
    }
    const ConfigOutcome outcome = parseCommandLine(int(flags.size()), flags.data());
    if (!outcome.config) {
        std::cerr << outcome.message;
        return 2;
    }
    const Config &config = *outcome.config;
    try {
        // SQLite allows this beside a running service: its writes wait for each other.
        std::unique_ptr<Database> database =
            config.postgres() ? openPostgres(config.databaseUrl, 1, config.databaseTimeout)
                              : openSqlite((config.dataDir / "aurelo.sqlite3").string(), 1);
        const ServiceClock clock(config.clockOffsetFile);
        // The tables must be in place before the queries below, even if no service has opened this
        // database yet.
        migrate(*database, embeddedMigrations(), clock.nowMs());
        if (listing) {
            list(*database);
            return 0;
        }
        if (!decide(*database, words[1], words[0] == "approve", clock.nowMs())) {
            std::cerr << "aurelo-service: nothing in the bottles or comments has the id "
                      << words[1] << '\n';
            return 1;
        }
        std::cout << (words[0] == "approve" ? "approved " : "removed ") << words[1] << '\n';
        return 0;
    } catch (const std::exception &error) {
        std::cerr << "aurelo-service: " << error.what() << '\n';
        return 1;
    }
}

} // namespace moderation
