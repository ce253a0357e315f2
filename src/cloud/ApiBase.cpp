#include "ApiBase.h"

#include "ApiBaseValue.h"

const QString API_BASE = QStringLiteral(AURELO_API_BASE);

QUrl apiBaseUrl()
{
    return QUrl(API_BASE, QUrl::StrictMode);
}

bool isAllowedApiBase(const QUrl &base)
{
    if (!base.isValid() || base.host().isEmpty() || !base.userInfo().isEmpty() || base.hasQuery() ||
        base.hasFragment())
        return false;
    if (base.scheme() == u"https")
        return true;
    const QString host = base.host();
    return base.scheme() == u"http" && (host == u"127.0.0.1" || host == u"::1" ||
                                        host.compare(u"localhost", Qt::CaseInsensitive) == 0);
}
