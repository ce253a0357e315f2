#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Database;

struct Migration
{
    int version;
    const char *name;
    const char *sql;
};

// service/migrations/NNN_*.sql, embedded at build time, in version order.
const std::vector<Migration> &embeddedMigrations();

// Applies every migration the database has not seen, each in its own exclusive transaction, and
// says which. Fails when the database is newer than this binary.
void migrate(Database &database, const std::vector<Migration> &migrations, std::int64_t nowMs);
