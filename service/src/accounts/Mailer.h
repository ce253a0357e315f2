#pragma once

#include "base/Config.h"

#include <filesystem>
#include <memory>
#include <string>

struct Mail
{
    std::string to;
    std::string subject;
    std::string body;
    std::string code; // the code the mail carries, for the outbox's notice; may be empty
};

// Sends one mail, blocking: called by MailQueue on its own thread, never by a request. Throws
// ApiError 503 when it cannot.
class Mailer
{
public:
    virtual ~Mailer() = default;
    virtual void send(const Mail &mail) = 0;
    [[nodiscard]] virtual std::string describe() const = 0;
};

// Without a relay: each mail becomes a file in DIR/outbox, and its code is printed on standard
// error, which on one machine is how the user reads it.
std::unique_ptr<Mailer> outboxMailer(std::filesystem::path folder);
// Through an SMTP relay with libcurl.
std::unique_ptr<Mailer> smtpMailer(SmtpSettings settings);

// The mail as RFC 5322 text, as it would travel.
std::string mailText(const std::string &from, const Mail &mail, std::int64_t nowMs);
