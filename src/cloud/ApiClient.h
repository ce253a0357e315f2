#pragma once

#include "RenewalOutcome.h"
#include "ServiceResult.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class SharedRenewal;

// What a request carries besides its path; every member may be left out. (g++ 12 miscompiles
// some braced temporaries inside a co_await expression: build the options as a local first.)
struct RequestOptions
{
    QByteArray method = "GET"; // "GET", "POST" or "DELETE"
    // Sent as compact JSON when present; an empty object goes out as {}. Absent: no body.
    std::optional<OrderedJson> body;
    // The body as JSON text the caller has written itself, sent as it is in place of `body`: a
    // large body is written faster so than built as a JSON value and dumped.
    std::optional<QByteArray> bodyText = std::nullopt;
    // The access token; empty: no Authorization header. A token that is not valid header text
    // (see isHeaderToken) is never sent: the call fails at once.
    QString token;
    // The call waits on the service's AI (the companion's reply, an insight): it gets the longer
    // time limit.
    bool waitsForAi = false;
};

// How long a call may take, counted from its start, before it fails like a lost connection: an
// answer that trickles in byte by byte is cut off as surely as a silent one. Calls that wait on
// an AI writing its answer get longer.
struct TransferLimits
{
    std::chrono::milliseconds ordinary{30'000};
    std::chrono::milliseconds awaitingAi{120'000};
};

// The one gateway to the Aurelo service. apiFetch sends one request to base + path, with
// "Content-Type: application/json" always and "Authorization: Bearer <token>" when a token is
// given, and yields the answer's result or a ServiceError:
//
//   - no answer (no connection, TLS failure, a dropped connection, the time-out, a renewal
//     that got no answer): status 0, "无法连接服务器，请检查后端是否启动";
//   - an answer nested too deep or too large to read (AnswerReader): its status,
//     "出错了，请稍后再试"; a body past the size cap is broken off as soon as it passes it;
//   - a status outside 2xx, or a body whose `success` is false: that status, and the body's
//     `error` when it has one, otherwise "请求失败 (<status>)"; a 429 with a Retry-After of N
//     seconds says "操作太频繁，请在 <N, at least 1> 秒后再试" under a minute, and
//     "操作太频繁，请在 <N in minutes, rounded up> 分钟后再试" from a minute on;
//   - otherwise the body's `data` when it is present and not null, else the whole body; nothing
//     when the body is empty or not JSON.
//
// A 401 to a request that carried a token runs the refresh handler once and repeats the request
// with the new token; calls that get a 401 while a renewal is under way wait for that renewal
// rather than start their own, so a service that rotates refresh tokens sees one renewal. A 401
// that arrives after a renewal has ended repeats the call with the token that renewal handed out
// (the handler sees the call's token is an old one), since a second renewal would end it.
//
// TLS errors are never ignored, redirects are not followed (a 3xx is a failing answer, so a token
// never travels to another address), no cookies are kept. Nothing is logged.
class ApiClient final : public QObject
{
    Q_OBJECT

public:
    // Runs the renewal after a 401 to a call that carried `refused`, and says what it came to.
    // It never fails. When `refused` is no longer the session's token (a renewal that ended
    // meanwhile replaced it), it renews nothing and yields the current one.
    using RefreshHandler = std::function<QCoro::Task<RenewalOutcome>(QString refused)>;

    // `base` is the run's service address; tests pass their fake service's loopback base. A base
    // that isAllowedApiBase() refuses makes every call fail without sending. `limits` end
    // calls that have taken that long. `network` is
    // the access manager to send with (it must outlive the client); none: the client makes its
    // own on the first request, so starting the program opens nothing.
    explicit ApiClient(QUrl base, TransferLimits limits = {},
                       QNetworkAccessManager *network = nullptr, QObject *parent = nullptr);
    // Calls still under way fail like a lost connection.
    ~ApiClient() override;

    [[nodiscard]] QUrl base() const { return m_base; }

    // `path` begins with "/" and may end in a query; put service-given ids in with pathSegment().
    QCoro::Task<ServiceResult> apiFetch(QString path, RequestOptions options = {});

    // Puts the handler into the client's one slot, replacing any earlier one.
    void setRefreshHandler(RefreshHandler handler);

private:
    struct Answer;

    QCoro::Task<Answer> send(QUrl url, QByteArray method, std::optional<QByteArray> body,
                             QString token, std::chrono::milliseconds timeout);
    QNetworkAccessManager &network();

    QUrl m_base;
    bool m_baseAllowed = false;
    TransferLimits m_limits;
    RefreshHandler m_refreshHandler;
    std::unique_ptr<SharedRenewal> m_renewal;
    QNetworkAccessManager *m_network;
    std::unique_ptr<QNetworkAccessManager> m_ownNetwork;
    QList<QPointer<QNetworkReply>> m_underWay;
};
