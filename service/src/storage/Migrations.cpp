/*
 * Brings a database's schema up to date by running the given scripts in list order, each in one
 * transaction with the row that records it, so a script that fails leaves no record and is tried
 * again at the next call.
 */
#include "storage/Migrations.h"

#include "storage/Database.h"
#include "base/Log.h"

void migrate(Database &database, const std::vector<Migration> &migrations, std::int64_t nowMs)
{
    database.exclusive([](SqlConnection &c) {
        c.script("CREATE TABLE IF NOT EXISTS schema_migrations ("
                 "version BIGINT PRIMARY KEY, name TEXT NOT NULL, applied_at BIGINT NOT NULL)");
    });
    for (const Migration &migration : migrations) {
        database.exclusive([&](SqlConnection &c) {
            // Checked again under the lock: another instance may have applied it meanwhile.
            const SqlRows seen = c.query("SELECT 1 FROM schema_migrations WHERE version = $1",
                                         {std::int64_t(migration.version)});
            // Leaves only the lambda; the loop goes on with the next migration.
            if (!seen.empty())
                return;
            c.script(migration.sql);
            c.query("INSERT INTO schema_migrations (version, name, applied_at) "
                    "VALUES ($1, $2, $3)",
                    {std::int64_t(migration.version), std::string(migration.name), nowMs});
            logline::info(std::string("applied migration ") + migration.name);
        });
    }
    database.read([&](SqlConnection &c) {
        const SqlRows newest = c.query("SELECT MAX(version) FROM schema_migrations");
        // Relies on ascending order, as the last entry counts as the highest: with 7 last, a
        // recorded 8 throws and 7 passes.
        const int known = migrations.empty() ? 0 : migrations.back().version;
        // MAX over an empty table still gives one row, holding NULL.
        if (!newest.empty() && !newest.isNull(0, 0) && newest.integer(0, 0) > known)
            throw DatabaseError("the database's schema is newer than this aurelo-service");
    });
}
