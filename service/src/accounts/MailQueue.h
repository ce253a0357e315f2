#pragma once

#include "accounts/Mailer.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

class Database;
class ServiceClock;
class SqlConnection;

// Mail kept in the database until it is delivered, so a request never waits on the relay and a
// restart loses nothing. One thread of its own sends what is due through the Mailer; a failed
// send is tried again after a wait that doubles each time. With several instances on one
// PostgreSQL, each row is claimed by one of them at a time.
class MailQueue
{
public:
    // A mail older than `keepFor` is given up: the code in it has expired.
    MailQueue(Database &database, Mailer &mailer, const ServiceClock &clock,
              std::chrono::seconds keepFor);
    MailQueue(const MailQueue &) = delete;
    MailQueue &operator=(const MailQueue &) = delete;
    // Stops the sender after the send under way; what is left waits in the database.
    ~MailQueue();

    // Inside the request's transaction: the mail goes out once that commits.
    static void add(SqlConnection &c, const Mail &mail, std::int64_t nowMs);
    // After the transaction: the sender looks at once instead of at its next round.
    void wake();

private:
    void run();
    // Sends every due mail; the time of the next one due, if any.
    std::optional<std::int64_t> sendDue();

    Database &m_database;
    Mailer &m_mailer;
    const ServiceClock &m_clock;
    std::chrono::seconds m_keepFor;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_woken = true; // the first round looks for what an earlier run left
    bool m_stopping = false;
    std::thread m_sender;
};
