// The fake service's default answers: a small service with accounts, rotating tokens, a journal,
// a conversation and one bottle in the sea.
#include "FakeService.h"

#include <QUrlQuery>

namespace {

// Serves two refusals that differ in status: 401 for a call without a valid access token, 400 for
// a refused refresh.
const char *const kExpired = "登录已过期，请重新登录";

// A body that is not an object has no fields to look up, so it is tested first and reads as an
// empty string; a missing field reaches fromJson() as null.
QString bodyText(const OrderedJson &body, const char *name)
{
    return body.is_object() ? fromJson(body.value(name, OrderedJson())) : QString();
}

OrderedJson userRecord(const QString &email, const QString &displayName)
{
    return {{"id", toJson(u"u-" + email)},
            {"email", toJson(email)},
            {"displayName", toJson(displayName)},
            {"createdAt", "2025-01-01T00:00:00.000Z"}};
}

// "/bottles/<id>/<rest>" split into the id and the rest ("" for "/bottles/<id>").
bool bottlePath(const QString &path, QString *id, QString *rest)
{
    // The leading slash makes segment 0 empty: "/bottles/b-1/like" splits into "", "bottles",
    // "b-1" and "like", giving the id "b-1" and the rest "like".
    const QStringList segments = path.split(u'/');
    // The size is tested before the indexing, so "/bottles" alone, with two segments, is turned
    // away. "random" is a route of its own and must not pass for an id.
    if (segments.size() < 3 || segments[1] != u"bottles" || segments[2] == u"random")
        return false;
    *id = segments[2];
    *rest = segments.mid(3).join(u'/');
    return true;
}

} // namespace

void FakeService::addAccount(const QString &email, const QString &password,
                             const QString &displayName)
{
    // Inserting replaces the password and name of an email already present; the register route
    // refuses such an email before it gets here.
    m_accounts.insert(email, {password, displayName});
}

void FakeService::expireAccessTokens()
{
    // The refresh token stays, so the next signed-in call gets a 401 while /auth/refresh still
    // succeeds, which lets a test drive the renewal.
    m_validAccessTokens.clear();
}

QString FakeService::latestAccessToken() const
{
    return m_validAccessTokens.isEmpty() ? QString() : m_validAccessTokens.last();
}

QString FakeService::latestRefreshToken() const
{
    return m_latestRefreshToken;
}

// Access tokens add up and stay valid until the list is cleared, but there is one slot for the
// refresh token, so each new pair makes the previous refresh token useless.
OrderedJson FakeService::issueTokens(const QString &email)
{
    // The counter goes into both tokens, so no two pairs are alike: the third is
    // "fake-access-3-q7Zx" and "fake-refresh-3-k2Wv".
    ++m_issued;
    const QString access = QStringLiteral("fake-access-%1-q7Zx").arg(m_issued);
    const QString refresh = QStringLiteral("fake-refresh-%1-k2Wv").arg(m_issued);
    m_validAccessTokens.append(access);
    m_latestRefreshToken = refresh;
    // Remembered because the refresh and account deletion routes take no email from the request;
    // both act on the account that last received tokens.
    m_refreshEmail = email;
    return {{"accessToken", toJson(access)}, {"refreshToken", toJson(refresh)}};
}

bool FakeService::holdsValidToken(const RecordedRequest &request) const
{
    const QString token = request.bearer();
    return !token.isEmpty() && m_validAccessTokens.contains(token);
}

FakeAnswer FakeService::defaultAnswer(const RecordedRequest &request)
{
    // Account routes come before the token check, since a program that is signed out or holds an
    // expired token must still reach login and refresh.
    if (request.path.startsWith(u"/auth/"))
        return accountAnswer(request);
    if (!holdsValidToken(request))
        return FakeAnswer::failure(401, QString::fromUtf8(kExpired));
    return signedInAnswer(request);
}

FakeAnswer FakeService::accountAnswer(const RecordedRequest &request)
{
    const OrderedJson body = request.json();
    const QString email = bodyText(body, "email");
    const QString &path = request.path;
    if (request.method != "POST")
        return FakeAnswer::failure(404, QStringLiteral("未找到"));

    if (path == u"/auth/register/send-code")
        return FakeAnswer::ok({{"keptInOutbox", false}});
    if (path == u"/auth/forgot-password")
        return FakeAnswer::ok();
    if (path == u"/auth/register") {
        // The code is checked before the email, so a wrong code for a registered address answers
        // 400, not 409.
        if (bodyText(body, "code") != QLatin1String(registrationCode))
            return FakeAnswer::failure(400, QStringLiteral("验证码错误"));
        if (m_accounts.contains(email))
            return FakeAnswer::failure(409, QStringLiteral("该邮箱已注册"));
        const QString displayName = bodyText(body, "displayName");
        addAccount(email, bodyText(body, "password"), displayName);
        return FakeAnswer::ok(
            {{"user", userRecord(email, displayName)}, {"tokens", issueTokens(email)}});
    }
    if (path == u"/auth/login") {
        const auto account = m_accounts.constFind(email);
        // An unknown email and a wrong password get the same answer; the end test comes first
        // because the iterator may only be dereferenced when an account was found.
        if (account == m_accounts.cend() || account->password != bodyText(body, "password"))
            return FakeAnswer::failure(400, QStringLiteral("邮箱或密码错误"));
        return FakeAnswer::ok(
            {{"user", userRecord(email, account->displayName)}, {"tokens", issueTokens(email)}});
    }
    if (path == u"/auth/logout") {
        // Only the current refresh token ends the session, and it drops all access tokens with it;
        // any other token changes nothing, yet the answer is still a success.
        if (!m_latestRefreshToken.isEmpty() &&
            bodyText(body, "refreshToken") == m_latestRefreshToken) {
            m_latestRefreshToken.clear();
            m_validAccessTokens.clear();
        }
        return FakeAnswer::ok();
    }
    if (path == u"/auth/refresh") {
        const QString refresh = bodyText(body, "refreshToken");
        // After a logout the stored token is empty, so an empty one is refused before the
        // comparison could match it. Each token works once: renewing with "fake-refresh-1-k2Wv"
        // replaces it, and sending it again gives 400.
        if (refresh.isEmpty() || refresh != m_latestRefreshToken)
            return FakeAnswer::failure(400, QString::fromUtf8(kExpired));
        return FakeAnswer::ok({{"tokens", issueTokens(m_refreshEmail)}});
    }
    if (path == u"/auth/reset-password") {
        const auto account = m_accounts.find(email);
        if (account == m_accounts.end() ||
            bodyText(body, "code") != QLatin1String(registrationCode))
            return FakeAnswer::failure(400, QStringLiteral("验证码错误"));
        account->password = bodyText(body, "password");
        return FakeAnswer::ok();
    }
    return FakeAnswer::failure(404, QStringLiteral("未找到"));
}

FakeAnswer FakeService::signedInAnswer(const RecordedRequest &request)
{
    const OrderedJson body = request.json();
    const QByteArray &method = request.method;
    const QString &path = request.path;

    // Ends the session along with the account; the journal and the conversation are left as they
    // were.
    if (method == "DELETE" && path == u"/account") {
        m_accounts.remove(m_refreshEmail);
        m_validAccessTokens.clear();
        m_latestRefreshToken.clear();
        return FakeAnswer::ok();
    }
    if (method == "POST" && path == u"/sync/push") {
        const OrderedJson entries =
            body.is_object() ? body.value("entries", OrderedJson()) : OrderedJson();
        // A missing list arrives here as null and is refused too, before anything is stored.
        if (!entries.is_array())
            return FakeAnswer::failure(400, QStringLiteral("数据格式错误"));
        for (const OrderedJson &entry : entries) {
            if (!entry.is_object())
                continue;
            const OrderedJson date = entry.value("entryDate", OrderedJson());
            // The date is an entry's key: pushing one day with score 2 and then 4 leaves a single
            // entry with score 4.
            const auto same =
                std::find_if(m_entries.begin(), m_entries.end(), [&](const OrderedJson &kept) {
                    return kept.value("entryDate", OrderedJson()) == date;
                });
            // Deleting a date that is not in the journal is passed over without an error.
            if (entry.value("deleted", false)) {
                if (same != m_entries.end())
                    m_entries.erase(same);
                continue;
            }
            // Only these four fields are kept; a missing score or note becomes null, missing tags
            // an empty list.
            OrderedJson kept = {{"entryDate", date},
                                {"score", entry.value("score", OrderedJson())},
                                {"note", entry.value("note", OrderedJson())},
                                {"tagNames", entry.value("tagNames", OrderedJson::array())}};
            if (same != m_entries.end())
                *same = std::move(kept);
            else
                m_entries.push_back(std::move(kept));
        }
        return FakeAnswer::ok({{"refused", OrderedJson::array()}});
    }
    // The whole journal, as a service before cursors and times answered it; the program still
    // takes that, and its sync since a cursor is tested against the real service. Outside the
    // contract, which has both.
    if (method == "POST" && path == u"/sync/pull")
        return FakeAnswer::ok({{"entries", m_entries}}).outsideContract();
    if (method == "POST" && path == u"/insights/generate") {
        const QString period = QUrlQuery(request.query).queryItemValue(QStringLiteral("period"));
        // Anything but "year" or "month", a missing period included, gets the week's label, while
        // the answer echoes the period as it was sent.
        const char *label = period == u"year" ? "今年" : period == u"month" ? "本月" : "本周";
        return FakeAnswer::ok({{"insight", "这段时间你的心情整体平稳，运动的日子更开心。"},
                               {"source", "ai"},
                               {"generatedAt", "2025-06-15T01:30:00.000Z"},
                               {"periodLabel", label},
                               {"recordedDays", m_entries.size()},
                               {"period", toJson(period)},
                               {"startDate", "2025-06-09"},
                               {"endDate", "2025-06-15"},
                               {"averageScore", nullptr}});
    }
    if (method == "POST" && path == u"/chat") {
        // One value feeds both the history and the answer, so a later /chat/history shows the same
        // reply.
        const OrderedJson reply = "我在这里，慢慢说。";
        m_chat.push_back({{"role", "user"}, {"content", body.value("message", OrderedJson())}});
        m_chat.push_back({{"role", "assistant"}, {"content", reply}});
        return FakeAnswer::ok({{"reply", reply}, {"crisis", false}});
    }
    if (path == u"/chat/history") {
        if (method == "DELETE") {
            m_chat = OrderedJson::array();
            return FakeAnswer::ok();
        }
        return FakeAnswer::ok({{"messages", m_chat}});
    }
    if (method == "GET" && path == u"/bottles/random") {
        return FakeAnswer::ok(
            {{"bottle", {{"id", "b-1"}, {"content", "今天也要好好吃饭。"}, {"likeCount", 3}}},
             {"message", ""}});
    }
    if (method == "POST" && path == u"/bottles")
        return FakeAnswer::ok({{"message", "漂流瓶已经扔进大海，愿它遇见温柔的人。"},
                               {"held", false},
                               {"crisis", false}});
    QString id;
    QString rest;
    // The id is not looked up, so every bottle answers alike, and likes are not counted: a second
    // like also returns 4. An unknown rest falls through to the 404.
    if (bottlePath(path, &id, &rest)) {
        if (method == "POST" && rest == u"like")
            return FakeAnswer::ok({{"likeCount", 4}});
        if (method == "GET" && rest == u"comments")
            return FakeAnswer::ok({{"comments", OrderedJson::array()}});
        if (method == "POST" && rest == u"comments")
            return FakeAnswer::ok(
                {{"message", "评论已发送。"}, {"held", false}, {"crisis", false}});
    }
    if (method == "GET" && path == u"/notifications")
        return FakeAnswer::ok({{"notifications", OrderedJson::array()}});
    if (method == "POST" && path == u"/report")
        return FakeAnswer::ok();
    // Also reached by a known path with the wrong method, such as GET on /sync/pull.
    return FakeAnswer::failure(404, QStringLiteral("未找到"));
}
