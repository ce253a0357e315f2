/*
 * Sends queued mail from a database table on a background thread, so a request only has to insert
 * a row. The thread sleeps until a wake, the next due time or the polling interval, then claims
 * each due row, sends it and deletes it. A failed send stays in the table with a later due time
 * until it outlives the keep time. m_lock guards the two flags that steer the thread, not the
 * table.
 */
#include "accounts/MailQueue.h"

#include "base/Crypto.h"
#include "storage/Database.h"
#include "base/Log.h"
#include "base/ServiceClock.h"

#include <algorithm>

namespace {

// The first retry comes after this long, each later one after twice the wait before it.
constexpr std::int64_t firstRetryMs = 1000;
constexpr std::int64_t longestRetryMs = 5 * 60 * 1000;
// Another instance may have queued mail meanwhile; it is looked for this often.
constexpr std::chrono::seconds roundInterval{5};
constexpr std::int64_t rowsPerRound = 16;

// `attempts` includes the one being made: 1 gives 1 s, 2 gives 2 s, 9 gives 256 s, and from 10 on
// the cap of 300 s holds. Stopping at the cap also keeps the doubling from overflowing.
std::int64_t retryDelayMs(std::int64_t attempts)
{
    std::int64_t delay = firstRetryMs;
    for (std::int64_t i = 1; i < attempts && delay < longestRetryMs; ++i)
        delay *= 2;
    return std::min(delay, longestRetryMs);
}

} // namespace

MailQueue::MailQueue(Database &database, Mailer &mailer, const ServiceClock &clock,
                     std::chrono::seconds keepFor)
    : m_database(database)
    , m_mailer(mailer)
    , m_clock(clock)
    , m_keepFor(keepFor)
    , m_sender([this] { run(); })
{ }

MailQueue::~MailQueue()
{
    {
        const std::scoped_lock lock(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    // Waits for a mail in progress; rows not yet sent stay in the table.
    m_sender.join();
}

// Uses the caller's connection, so the row belongs to the caller's write. It is due at once, as
// next_attempt_at equals created_at.
void MailQueue::add(SqlConnection &c, const Mail &mail, std::int64_t nowMs)
{
    c.query("INSERT INTO mail_queue (id, recipient, subject, body, code, created_at, attempts, "
            "next_attempt_at) VALUES ($1, $2, $3, $4, $5, $6, 0, $6)",
            {crypto::newId(), mail.to, mail.subject, mail.body, mail.code, nowMs});
}

void MailQueue::wake()
{
    {
        const std::scoped_lock lock(m_lock);
        m_woken = true;
    }
    m_changed.notify_one();
}

void MailQueue::run()
{
    std::optional<std::int64_t> nextDue;
    for (;;) {
        {
            std::unique_lock lock(m_lock);
            auto wait = std::chrono::milliseconds(roundInterval);
            // A due time 2 s ahead waits 2 s, one 40 s ahead waits the 5 s interval, and one
            // already past does not wait.
            if (nextDue)
                wait = std::clamp(std::chrono::milliseconds(*nextDue - m_clock.nowMs()),
                                  std::chrono::milliseconds(0), wait);
            m_changed.wait_for(lock, wait, [this] { return m_woken || m_stopping; });
            if (m_stopping)
                return;
            // Cleared before the table is read, so a wake during sending stays set and starts
            // another round.
            m_woken = false;
        }
        try {
            nextDue = sendDue();
        } catch (const std::exception &error) {
            logline::warn(std::string("mail queue: ") + error.what());
            // Forgetting the due time gives a full interval's pause; an overdue one would make a
            // failing database be retried without rest.
            nextDue.reset();
        }
    }
}

std::optional<std::int64_t> MailQueue::sendDue()
{
    for (;;) {
        SqlRows due;
        m_database.read([&](SqlConnection &c) {
            due = c.query("SELECT id, recipient, subject, body, code, created_at, attempts, "
                          "next_attempt_at FROM mail_queue WHERE next_attempt_at <= $1 "
                          "ORDER BY next_attempt_at LIMIT $2",
                          {m_clock.nowMs(), rowsPerRound});
        });
        for (std::size_t r = 0; r < due.size(); ++r) {
            {
                const std::scoped_lock lock(m_lock);
                if (m_stopping)
                    return std::nullopt;
            }
            const std::string &id = due.text(r, 0);
            const std::int64_t attempts = due.integer(r, 6) + 1;
            // Read after the row: never older than the request that queued it, even when a test
            // has just moved the clock back.
            const std::int64_t now = m_clock.nowMs();
            if (due.integer(r, 5) + std::int64_t(m_keepFor.count()) * 1000 < now) {
                m_database.write([&](SqlConnection &c) {
                    c.query("DELETE FROM mail_queue WHERE id = $1", {id});
                });
                logline::warn("a mail is given up after " + std::to_string(attempts - 1) +
                              " attempts: its code has expired");
                continue;
            }
            // The claim is also the retry's time, should this send fail or the process end.
            bool claimed = false;
            m_database.write([&](SqlConnection &c) {
                // The old next_attempt_at acts as a version: the first instance to update changes
                // it, and another's update then matches no row.
                claimed = !c.query("UPDATE mail_queue SET attempts = $2, next_attempt_at = $3 "
                                   "WHERE id = $1 AND next_attempt_at = $4 RETURNING 1",
                                   {id, attempts, now + retryDelayMs(attempts), due.integer(r, 7)})
                               .empty();
            });
            if (!claimed)
                continue; // another instance has it
            try {
                m_mailer.send({due.text(r, 1), due.text(r, 2), due.text(r, 3), due.text(r, 4)});
            } catch (const std::exception &) {
                logline::warn("a mail is not delivered yet; trying again in " +
                              std::to_string(retryDelayMs(attempts) / 1000) + " s");
                continue;
            }
            // Deleted only after send returned, so an interruption before this repeats the mail
            // rather than losing it.
            m_database.write(
                [&](SqlConnection &c) { c.query("DELETE FROM mail_queue WHERE id = $1", {id}); });
        }
        // A full batch of 16 may have left more due rows behind.
        if (std::int64_t(due.size()) < rowsPerRound)
            break;
    }
    SqlRows next;
    m_database.read([&](SqlConnection &c) {
        next = c.query("SELECT MIN(next_attempt_at) FROM mail_queue");
    });
    // MIN over an empty table yields one row holding null.
    if (next.empty() || next.isNull(0, 0))
        return std::nullopt;
    return next.integer(0, 0);
}
