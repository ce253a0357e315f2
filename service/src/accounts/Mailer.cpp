/*
 * Builds a message in one place, mailText, and delivers it through one of two classes behind the
 * Mailer interface: one writes it to a folder, the other hands it to an SMTP relay. Both stamp it
 * with the system clock and report a failed delivery as the same ApiError 503, so a caller need
 * not know which one it holds. Neither tries again by itself or remembers earlier mails; a throw
 * leaves the retry to the caller.
 */
#include "accounts/Mailer.h"

#include "http/ApiError.h"
#include "base/Crypto.h"
#include "base/Log.h"
#include "base/ServiceClock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <curl/curl.h>
#include <fstream>
#include <mutex>
#include <sodium.h>

namespace {

// Makes an RFC 2047 encoded word, so that a subject in any script travels as ASCII: "Hi" becomes
// "=?UTF-8?B?SGk=?=".
std::string encodedWord(const std::string &text)
{
    // The macro's length includes room for the terminating NUL that sodium_bin2base64 writes: 5
    // for the two bytes of "Hi".
    std::string out(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char *>(text.data()),
                      text.size(), sodium_base64_VARIANT_ORIGINAL);
    // Cuts the NUL off again; left in, it would end up inside the header.
    out.resize(out.find('\0'));
    return "=?UTF-8?B?" + out + "?=";
}

// RFC 5322's date, in UTC: "Tue, 05 Jan 2027 01:02:03 +0000", never in the locale's words.
std::string mailDate(std::int64_t ms)
{
    // In the order of tm_wday, where 0 is Sunday; the months likewise follow tm_mon, where 0 is
    // January.
    static constexpr const char *days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t seconds = std::time_t(ms / 1000);
    std::tm utc{};
    // gmtime_r fills the local struct, while gmtime would share one static buffer between threads.
    gmtime_r(&seconds, &utc);
    // The date takes 31 characters and a NUL.
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", days[utc.tm_wday],
                  utc.tm_mday, months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                  utc.tm_sec);
    return text;
}

// The domain of the sender's address names the Message-ID, as a relay expects.
std::string senderDomain(const std::string &from)
{
    // With "Aurelo <no-reply@localhost>" the '>' is at 26 and the '@' at 16, which leaves 9
    // characters, "localhost". A bare address has no '>', so the search starts from the end and
    // the domain runs to the end.
    const auto close = from.rfind('>');
    const auto at = from.rfind('@', close);
    if (at == std::string::npos)
        return "localhost";
    std::string domain =
        from.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
    return domain.empty() ? "localhost" : domain;
}

// Reads the system clock directly and not ServiceClock, so an offset given to the service's clock
// does not move the date of a mail.
std::int64_t wallMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

class OutboxMailer final : public Mailer
{
public:
    explicit OutboxMailer(std::filesystem::path folder)
        : m_folder(std::move(folder))
    {
        std::filesystem::create_directories(m_folder);
        // The files hold codes that can still be used, so the folder is set to owner-only even
        // when it already existed with wider permissions.
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
    }

    void send(const Mail &mail) override
    {
        const std::int64_t now = wallMs();
        // The random part keeps two mails of the same millisecond from overwriting each other.
        const std::string name = std::to_string(now) + "-" + crypto::newId().substr(0, 8) + ".eml";
        const std::filesystem::path path = m_folder / name;
        {
            // The stream lives in its own block so that the file is closed before the log line
            // names it. A failed open is caught by the same test as a failed write.
            std::ofstream file(path, std::ios::binary);
            file << mailText("Aurelo <no-reply@localhost>", mail, now);
            if (!file)
                throw ApiError(503, "验证码发送失败，请稍后再试");
        }
        // The one place a code is printed: with no relay, standard error is its way to the user.
        std::string line = "mail to " + mail.to + " kept in " + path.string();
        if (!mail.code.empty())
            line += "; code " + mail.code;
        logline::info(line);
    }

    [[nodiscard]] std::string describe() const override
    {
        return "no mail relay configured: codes are printed here and kept in " + m_folder.string();
    }

private:
    std::filesystem::path m_folder;
};

class SmtpMailer final : public Mailer
{
public:
    explicit SmtpMailer(SmtpSettings settings)
        : m_settings(std::move(settings))
    {
        static std::once_flag once;
        // libcurl's global setup belongs before any other use of it and is not thread-safe in
        // every build; the flag keeps a second SmtpMailer from repeating it.
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    void send(const Mail &mail) override
    {
        struct Payload
        {
            std::string text;
            std::size_t sent = 0;
        } payload{mailText(m_settings.from, mail, wallMs())};
        // libcurl calls this until it returns 0, the end of the mail: 5000 bytes through a
        // 2000-byte buffer go as 2000, 2000, 1000, 0. The unary plus turns the lambda into a plain
        // function pointer, which the variadic curl_easy_setopt needs.
        const auto reader = +[](char *buffer, size_t size, size_t count, void *user) -> size_t {
            auto *p = static_cast<Payload *>(user);
            const size_t n = std::min(size * count, p->text.size() - p->sent);
            std::copy_n(p->text.data() + p->sent, n, buffer);
            p->sent += n;
            return n;
        };

        CURL *curl = curl_easy_init();
        if (!curl)
            throw ApiError(503, "验证码发送失败，请稍后再试");
        // libcurl copies the strings it is given but not this list, nor the payload behind
        // READDATA; both must outlive curl_easy_perform.
        curl_slist *recipients = curl_slist_append(nullptr, ("<" + mail.to + ">").c_str());
        curl_easy_setopt(curl, CURLOPT_URL, m_settings.url.c_str());
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, ("<" + addressOf(m_settings.from) + ">").c_str());
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, reader);
        curl_easy_setopt(curl, CURLOPT_READDATA, &payload);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        // Limits the whole transfer to 30 seconds, and so how long one send can hold its thread.
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
        // Without this libcurl may use SIGALRM for timeouts, which is unsuitable in a process with
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // A relay off this machine is reached over TLS or not at all.
        curl_easy_setopt(curl, CURLOPT_USE_SSL,
                         long(relayIsLocal() ? CURLUSESSL_TRY : CURLUSESSL_ALL));
        // With no user set, no credentials are offered to the relay.
        if (!m_settings.user.empty()) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, m_settings.user.c_str());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, m_settings.password.c_str());
        }
        const CURLcode result = curl_easy_perform(curl);
        // Both are freed before the result is looked at, so the throw below leaks nothing.
        curl_slist_free_all(recipients);
        curl_easy_cleanup(curl);
        if (result != CURLE_OK) {
            logline::warn(std::string("mail relay failed: ") + curl_easy_strerror(result));
            throw ApiError(503, "验证码发送失败，请稍后再试");
        }
    }

    [[nodiscard]] std::string describe() const override
    {
        return "codes are mailed through " + m_settings.url;
    }

private:
    // The envelope wants the bare address: "Aurelo <no-reply@localhost>" gives
    // "no-reply@localhost". Text without both brackets is used whole.
    static std::string addressOf(const std::string &from)
    {
        const auto open = from.find('<');
        const auto close = from.find('>', open);
        return open == std::string::npos || close == std::string::npos
                   ? from
                   : from.substr(open + 1, close - open - 1);
    }

    [[nodiscard]] bool relayIsLocal() const
    {
        const std::string &url = m_settings.url;
        return url.find("://127.0.0.1") != std::string::npos ||
               url.find("://localhost") != std::string::npos ||
               url.find("://[::1]") != std::string::npos;
    }

    SmtpSettings m_settings;
};

} // namespace

// The Message-ID is drawn anew on each call, so a mail sent again carries a different one.
// mail.code is not written here; the user sees it only if the body contains it.
std::string mailText(const std::string &from, const Mail &mail, std::int64_t nowMs)
{
    std::string text;
    text += "From: " + from + "\r\n";
    text += "To: <" + mail.to + ">\r\n";
    text += "Subject: " + encodedWord(mail.subject) + "\r\n";
    text += "Date: " + mailDate(nowMs) + "\r\n";
    text += "Message-ID: <" + crypto::newId() + "@" + senderDomain(from) + ">\r\n";
    text += "MIME-Version: 1.0\r\n";
    text += "Content-Type: text/plain; charset=UTF-8\r\n";
    // The second line break is the empty line that ends the headers; a header added after it would
    // become part of the body.
    text += "Content-Transfer-Encoding: 8bit\r\n\r\n";
    text += mail.body + "\r\n";
    return text;
}

// Touches the disk at once: a folder that cannot be created throws here, not at the first send.
std::unique_ptr<Mailer> outboxMailer(std::filesystem::path folder)
{
    return std::make_unique<OutboxMailer>(std::move(folder));
}

// Opens no connection; a wrong URL or password first shows in send.
std::unique_ptr<Mailer> smtpMailer(SmtpSettings settings)
{
    return std::make_unique<SmtpMailer>(std::move(settings));
}
