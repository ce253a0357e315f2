#pragma once

#include "http/Exchange.h"

// POST /sync/push and /sync/pull for the signed-in account.
//
// A push stores every usable record and answers {"refused":[{"entryDate","reason","message"}]}
// for the others (reason "noteTooLong", "tagsTooLong" or "invalid"; entryDate null when the
// record names none). Each stored change takes the next number of the account's sequence.
//
// A pull {"cursor":N} answers what changed after N: {"entries":[...],"deletedDates":[...],
// "cursor":M,"full":false}. Without a cursor, or with one older than the dropped tombstones or
// ahead of the sequence, it answers the whole journal: {"entries":[...],"cursor":M,"full":true}.
// Not `sync`: the C library already gives that name to a function.
namespace syncing {

std::string push(ServiceContext &context, const Request &request, const std::string &accountId);
// Checks the token itself, with the journal's counter in the same round trip, and answers the
// whole envelope; nothing when the token has no live session.
std::optional<std::string> pull(ServiceContext &context, const Request &request,
                                std::string_view token);

} // namespace syncing
