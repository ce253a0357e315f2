#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>

// The calls sent through `network` that have not had their answer yet. A call's reply exists from
// the moment the call is sent, so right after a press a test knows without waiting whether it sent
// anything: a call is either on its way, counted here, or answered, and then in the fake service's
// record.
[[nodiscard]] inline qsizetype callsUnderWay(const QNetworkAccessManager &network)
{
    const QList<QNetworkReply *> replies =
        network.findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    return std::count_if(replies.cbegin(), replies.cend(),
                         [](const QNetworkReply *reply) { return !reply->isFinished(); });
}
