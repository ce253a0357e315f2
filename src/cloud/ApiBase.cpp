/*
 * Decides which addresses may serve as the service's base, in two separate checks. apiBaseProblem
 * works on the raw text: it matches the overall shape, splits out host and port, then tests port,
 * plain http and path in that order and returns the first problem, which describeApiBaseProblem
 * turns into words. isAllowedApiBase works on a parsed QUrl instead and looks at neither port nor
 * path.
 */
#include "ApiBase.h"

#include "ApiBaseValue.h"

#include <QRegularExpression>

const QString API_BASE = QStringLiteral(AURELO_API_BASE);

QUrl apiBaseUrl()
{
    // A malformed address yields an invalid QUrl, which isAllowedApiBase refuses.
    return QUrl(API_BASE, QUrl::StrictMode);
}

namespace {

// The patterns of cmake/ApiBase.cmake, anchored at both ends as CMake's ^ and $ are (a PCRE $
// would also match before a final line break).
QRegularExpression pattern(const char *text)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1StringView(text)));
}

// Leading zeros go first, so the length test counts significant digits and toInt cannot overflow:
// 00443 passes as 443, 65536 fails, and 0 is left empty and fails.
bool portInRange(QStringView digits)
{
    while (digits.startsWith(u'0'))
        digits = digits.mid(1);
    return !digits.isEmpty() && digits.size() <= 5 && digits.toInt() <= 65535;
}

} // namespace

std::optional<ApiBaseProblem> apiBaseProblem(QStringView address)
{
    // The authority is matched loosely here, so a:b:c or a colon without digits passes and is
    // refused later as Host, not Shape. Group 3 is the port after a bracketed address, hence the
    // path is group 4.
    static const QRegularExpression shape = pattern(
        R"((https?)://([-A-Za-z0-9.:]+|\[[0-9A-Fa-f:.]+\](:[0-9]+)?)(/[-A-Za-z0-9._~%/]*))");
    static const QRegularExpression bracketed = pattern(R"(\[([0-9A-Fa-f:.]+)\](:([0-9]+))?)");
    static const QRegularExpression named = pattern(R"(([-A-Za-z0-9.]+)(:([0-9]+))?)");
    static const QRegularExpression loopback = pattern(R"(127\.0\.0\.1|\[::1\]|localhost)");

    const QRegularExpressionMatch whole = shape.match(address);
    if (!whole.hasMatch())
        return ApiBaseProblem::Shape;
    const QStringView scheme = whole.capturedView(1);
    const QStringView authority = whole.capturedView(2);
    const QStringView path = whole.capturedView(4);

    QString host;
    QStringView port;
    if (const QRegularExpressionMatch m = bracketed.match(authority); m.hasMatch()) {
        host = u'[' + m.capturedView(1) + u']';
        port = m.capturedView(3);
    } else if (const QRegularExpressionMatch n = named.match(authority); n.hasMatch()) {
        host = n.captured(1);
        port = n.capturedView(3);
    } else {
        return ApiBaseProblem::Host;
    }
    // Empty means no port was given: both patterns need a digit after the colon.
    if (!port.isEmpty() && !portInRange(port))
        return ApiBaseProblem::Port;
    if (scheme == u"http" && !loopback.match(host.toLower()).hasMatch())
        return ApiBaseProblem::PlainHttp;
    if (!path.endsWith(u"/api"))
        return ApiBaseProblem::Path;
    return std::nullopt;
}

QString describeApiBaseProblem(ApiBaseProblem problem)
{
    switch (problem) {
    case ApiBaseProblem::Shape:
        return QStringLiteral("it must look like https://example.com/api (or "
                              "http://127.0.0.1:8787/api for a service on this machine)");
    case ApiBaseProblem::Host: return QStringLiteral("its host is not a host name or address");
    case ApiBaseProblem::Port: return QStringLiteral("its port is out of range");
    case ApiBaseProblem::PlainHttp:
        return QStringLiteral("it must use https: the session's tokens travel with every "
                              "request. Plain http is allowed only to 127.0.0.1, [::1] or "
                              "localhost, for a service running on this machine");
    case ApiBaseProblem::Path:
        return QStringLiteral("its path must end in /api, without a trailing slash");
    }
    return {};
}

bool isAllowedApiBase(const QUrl &base)
{
    if (!base.isValid() || base.host().isEmpty() || !base.userInfo().isEmpty() || base.hasQuery() ||
        base.hasFragment())
        return false;
    if (base.scheme() == u"https")
        return true;
    const QString host = base.host();
    // QUrl::host() gives an IPv6 address without brackets, unlike the [::1] rebuilt in
    // apiBaseProblem.
    return base.scheme() == u"http" && (host == u"127.0.0.1" || host == u"::1" ||
                                        host.compare(u"localhost", Qt::CaseInsensitive) == 0);
}
