#pragma once

#include "ServiceResult.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

class ApiClient;
class AuthStore;

// Asks the service for a new insight about `period` ("week", "month" or "year"):
// POST /insights/generate?period=<period> with the access token that `auth` holds at the moment
// of the call and {"timeZone":"<zoneId>"} as body ({} without a zone), so the service cuts weeks,
// months and years on this machine's calendar, as the analysis screen does. The request carries
// no journal data; the service answers from what sync has given it. A valid `shown` asks for the
// span holding that day instead of today's (`"date":"2025-03-10"`; for a week, the seven days
// ending with it).
//
// Yields the insight record whole, as the service sent it, or the call's ServiceError. A success
// whose result is not a record with an `insight` text has nothing to show and fails with
// "出错了，请稍后再试", so such an answer never replaces a stored insight.
//
// `zoneId` is an IANA name, the clock's: Clock::timeZone().id().
QCoro::Task<ServiceResult> generateInsight(ApiClient &api, const AuthStore &auth, QString period,
                                           QByteArray zoneId, QDate shown = {});
