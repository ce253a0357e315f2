/*
 * Looks up routes by path and reads values from a path's query part.
 */
#include "Routes.h"

#include "journal/DateKeys.h"

#include <QUrlQuery>

namespace Routes {

const Route *find(QStringView path)
{
    // Cuts the query off, so "/record?date=2025-01-05" is looked up as "/record"; the rest must
    // match a table path exactly.
    const QStringView bare = path.first(path.indexOf(u'?') < 0 ? path.size() : path.indexOf(u'?'));
    for (const Route &route : ROUTES) {
        if (bare == QStringView(route.path))
            return &route;
    }
    return nullptr;
}

std::optional<QString> parameter(QStringView path, QStringView name)
{
    const qsizetype question = path.indexOf(u'?');
    if (question < 0)
        return std::nullopt;
    const QUrlQuery query(path.sliced(question + 1).toString());
    // Keeps an absent parameter (nullopt) apart from one that is present but empty.
    if (!query.hasQueryItem(name.toString()))
        return std::nullopt;
    return query.queryItemValue(name.toString(), QUrl::FullyDecoded);
}

QDate recordDate(QStringView path, QDate today)
{
    const std::optional<QString> date = parameter(path, u"date");
    if (!date)
        return today;
    // The shape alone decides: four digits, a hyphen, two digits, a hyphen, two digits.
    const QDate parsed = DateKeys::fromKey(*date);
    // A missing date and an unreadable one both fall back to today.
    return parsed.isValid() ? parsed : today;
}

} // namespace Routes
