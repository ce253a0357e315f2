#pragma once

#include "cloud/ServiceError.h"
#include "storage/JsonStore.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <deque>
#include <utility>
#include <vector>

class QTcpSocket;

// One request as the fake service received it.
struct RecordedRequest
{
    QByteArray method; // "GET", "POST", "DELETE"
    // Below the base and without the query, percent-encoding as sent: "/bottles/a%2Fb/like".
    QString path;
    QString query; // "period=week"; empty when none
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The value of a header, its name compared without case; empty when absent.
    [[nodiscard]] QByteArray header(QByteArrayView name) const;
    [[nodiscard]] bool hasHeader(QByteArrayView name) const;
    // The token of "Authorization: Bearer <token>"; empty when there is none.
    [[nodiscard]] QString bearer() const;
    // The body parsed; a discarded value (is_discarded()) when it is not JSON.
    [[nodiscard]] OrderedJson json() const;
};

// One answer, scripted by a test.
struct FakeAnswer
{
    enum class Cut {
        None,
        // Status line, headers and half the body go out, then the connection closes. (A
        // connection closed before any answer is resent once by Qt's HTTP layer, so this is the
        // way to drop a connection exactly once.)
        MidAnswer,
    };

    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<std::pair<QByteArray, QByteArray>> headers; // further headers, e.g. a Location
    std::chrono::milliseconds delay{0};
    Cut cut = Cut::None;
    // The body never ends: chunks of `body` keep coming (chunked transfer) until the client
    // closes the connection, or `endlessUpTo` bytes have gone out.
    bool endless = false;
    qint64 endlessUpTo = 0;
    // Held to api/aurelo.yaml by the contract check: every answer made by ok() or failure(),
    // as every default one; the rest (json(), text(), …) are wrong on purpose, or may be.
    bool inContract = false;

    // {"success":true,"data":<data>}
    static FakeAnswer ok(OrderedJson data = nullptr);
    // {"success":false,"error":"<error>"} under `status`
    static FakeAnswer failure(int status, const QString &error);
    // Any JSON value as the whole body.
    static FakeAnswer json(int status, const OrderedJson &body);
    // A body that is not JSON (or empty), as text/plain.
    static FakeAnswer text(int status, QByteArray body);
    static FakeAnswer noContent(); // 204 without a body
    static FakeAnswer cutOff(); // see Cut::MidAnswer
    // 200 with a JSON body that keeps coming; see `endless`.
    static FakeAnswer neverEnding(qint64 upTo);

    // The same answer, sent only after `wait`.
    [[nodiscard]] FakeAnswer after(std::chrono::milliseconds wait) const;
    // The same answer, left out of the contract check: for a test of what the program does
    // with an answer the service never gives.
    [[nodiscard]] FakeAnswer outsideContract() const;
};
Q_DECLARE_METATYPE(FakeAnswer)

// Lets QCOMPARE show a ServiceError it finds unequal.
char *toString(const ServiceError &error);

// The Aurelo service for tests, on 127.0.0.1 at a port the system chooses. It records every
// request and answers each from the test's script, or by default like a small real service:
//
//   accounts   /auth/register/send-code, /auth/register (code "246810"), /auth/login (a known
//              e-mail and its password, else 400), /auth/forgot-password, /auth/reset-password;
//              each sign-in issues a pair "fake-access-<n>-q7Zx" / "fake-refresh-<n>-k2Wv"
//   renewal    /auth/refresh takes only the newest refresh token (they rotate) and issues a new
//              pair; any other answers 400; /auth/logout with the newest one ends the session
//              (its refresh token and every access token)
//   token      the routes marked "token yes" answer 401 with the error "登录已过期，请重新登录"
//              unless the request carries an access token issued and not yet expired
//   sync       /sync/push keeps the entries by date (a `deleted` one removes its date);
//              /sync/pull returns them in the order first pushed, as a service before cursors
//              did (the one default answer outside the contract)
//   contract   every answer made by FakeAnswer::ok() or failure(), as every default one, is
//              held to api/aurelo.yaml by the contract check, and so is every request
//   chat       /chat answers with a reply and keeps both turns; GET and DELETE /chat/history
//   the rest   insights, bottles (one bottle "b-1" in the sea), notifications and reports give
//              small fixed answers; an unknown route answers 404
//
// A scripted answer is keyed by method and path (below the base, without the query):
//
//   FakeService fake;
//   fake.script("POST", "/auth/login", FakeAnswer::failure(401, "邮箱或密码错误"));
//   fake.script("GET", "/chat/history", FakeAnswer::ok(...).after(200ms));
//   ApiClient api(fake.base());
//
// Qt 6.4's QHttpServer routes only patterns it knows and writes answers through a responder that
// cannot drop a connection mid-answer, so this builds on QAbstractHttpServer: every request of
// any path reaches handleRequest(), and answers are written to the socket directly.
class FakeService final : public QAbstractHttpServer
{
    Q_OBJECT

public:
    enum class Transport {
        Http,
        // https with the self-signed certificate of tests/data/tls, which no client trusts
        UntrustedTls,
    };

    explicit FakeService(Transport transport = Transport::Http, QObject *parent = nullptr);
    ~FakeService() override;

    // http://127.0.0.1:<port>/api (https with UntrustedTls)
    [[nodiscard]] QUrl base() const;

    // The next request to `method path` gets `answer`; several scripted answers are used in
    // order, one per request; then the route answers by default again.
    void script(const QByteArray &method, const QString &path, FakeAnswer answer);
    // Every later request to `method path` gets `answer`, after any scripted ones.
    void setAnswer(const QByteArray &method, const QString &path, FakeAnswer answer);
    // Requests to `method path` are recorded but not answered until release(); then each gets
    // the answer it would have had, in the order they came.
    void hold(const QByteArray &method, const QString &path);
    void release(const QByteArray &method, const QString &path);
    // Stops holding, and leaves the requests held so far without any answer.
    void drop(const QByteArray &method, const QString &path);

    [[nodiscard]] const QList<RecordedRequest> &requests() const { return m_requests; }
    [[nodiscard]] QList<RecordedRequest> requests(const QByteArray &method,
                                                  const QString &path) const;
    [[nodiscard]] qsizetype count(const QByteArray &method, const QString &path) const;
    void clearRequests() { m_requests.clear(); }
    // Bytes of the requests received and of the answers written so far, request lines and
    // headers included (never-ending answers left out).
    [[nodiscard]] qint64 bytesReceived() const { return m_bytesReceived; }
    [[nodiscard]] qint64 bytesAnswered() const { return m_bytesAnswered; }
    // How much of never-ending answers has gone out so far, headers left out.
    [[nodiscard]] qint64 endlessBytesSent() const { return m_endlessBytes; }

    // Default behaviour's state.
    void addAccount(const QString &email, const QString &password, const QString &displayName = {});
    // Every access token issued so far answers 401 from now on; refresh tokens stay valid.
    void expireAccessTokens();
    [[nodiscard]] QString latestAccessToken() const;
    [[nodiscard]] QString latestRefreshToken() const;
    [[nodiscard]] const OrderedJson &syncedEntries() const { return m_entries; }
    void setSyncedEntries(OrderedJson entries) { m_entries = std::move(entries); }

    static constexpr const char *registrationCode = "246810";

Q_SIGNALS:
    void requestReceived();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Route
    {
        std::deque<FakeAnswer> scripted;
        std::optional<FakeAnswer> fixed;
        bool held = false;
        std::vector<std::pair<QPointer<QTcpSocket>, RecordedRequest>> waiting;
    };

    void answer(QTcpSocket *socket, const RecordedRequest &request);
    FakeAnswer defaultAnswer(const RecordedRequest &request);
    FakeAnswer accountAnswer(const RecordedRequest &request);
    FakeAnswer signedInAnswer(const RecordedRequest &request);
    [[nodiscard]] bool holdsValidToken(const RecordedRequest &request) const;
    OrderedJson issueTokens(const QString &email);
    void send(QTcpSocket *socket, const FakeAnswer &answer);
    void record(const RecordedRequest &request, const FakeAnswer *reply) const;
    void sendEndless(QTcpSocket *socket, const FakeAnswer &answer);

    QUrl m_base;
    QList<RecordedRequest> m_requests;
    QHash<QString, Route> m_routes;

    struct Account
    {
        QString password;
        QString displayName;
    };
    QHash<QString, Account> m_accounts;
    QList<QString> m_validAccessTokens;
    QString m_latestRefreshToken;
    QString m_refreshEmail;
    int m_issued = 0;
    qint64 m_endlessBytes = 0;
    qint64 m_bytesReceived = 0;
    qint64 m_bytesAnswered = 0;
    OrderedJson m_entries = OrderedJson::array();
    OrderedJson m_chat = OrderedJson::array();
};
