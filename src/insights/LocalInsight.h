#pragma once

#include "storage/JsonStore.h"

#include <QDate>
#include <QString>

#include <moodinsights/InsightWriter.h>
#include <optional>
#include <vector>

class Clock;
class MoodJournal;
class TagStore;

calendar::Day dayOf(QDate date);

// The journal's days between `first` and `last` as the shared writer reads them: tags by name,
// unknown ids and empty names left out, as the sync sends them to the service.
std::vector<insights::JournalDay> journalDays(const MoodJournal &journal, const TagStore &tags,
                                              calendar::Day first, calendar::Day last);

// The built-in summary of the span of `period` ("week", "month" or "year") holding `shown` (a
// week: the seven days ending with it) as it stands on the clock's today, written on this machine
// with nothing sent: a record of the same members as the service's answer, its source "local".
// Nothing for another period name.
std::optional<OrderedJson> localInsight(const MoodJournal &journal, const TagStore &tags,
                                        const QString &period, QDate shown, const Clock &clock);
