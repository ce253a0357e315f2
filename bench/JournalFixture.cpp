/*
 * Builds a reproducible journal in memory, one entry per calendar day, and wraps it as a stored
 * envelope. A fixed seed feeds one sequence of draws, so adding, removing or reordering a draw
 * changes what follows it and with it the bytes being timed.
 */
#include "JournalFixture.h"

#include "base/RandomSource.h"
#include "journal/DateKeys.h"
#include "journal/PresetTags.h"
#include "support/StoredEnvelope.h"

namespace {

const char *const kSentences[] = {
    "今天开会拖了很久，回家路上听了一会儿雨声，心情慢慢平静下来。",
    "和朋友一起吃了火锅，聊到很晚。",
    "Slept badly, but the morning run helped a lot.",
    "项目终于上线了！虽然加班到十点，但是很有成就感。",
    "有点累，想早点睡。",
    "Called mum; she sounded happy. Cooked dinner and read a chapter.",
    "下午下起了大雨，窝在家里看了一部老电影，很治愈。",
    "被领导批评了，心里不太舒服，不过明天会更好。",
    "Long walk by the river after work — the air was cold and clear.",
    "学习了两个小时，进度比预期快。",
};

} // namespace

MoodState makeJournal(int days, QDate lastDay)
{
    SeededRandom random(20261220);
    MoodState state;
    state.entries.reserve(days);
    // Both ends count: 3 days ending on the 20th start on the 18th.
    const QDate first = lastDay.addDays(-(days - 1));
    for (int i = 0; i < days; ++i) {
        const QDate date = first.addDays(i);
        const QString key = DateKeys::toKey(date);
        const QString id = u"m" + QString::number(1700000000000LL + i * 86400000LL, 36) + u"x7k2q";
        // A draw of 0.37 gives score 4. The draws must stay below 1, or a score could reach 11 and
        // the sentence index run past the ten sentences.
        const int score = 1 + int(random.uniform() * 10);
        QString note;
        const int sentences = int(random.uniform() * 4);
        for (int s = 0; s < sentences; ++s)
            note += QString::fromUtf8(kSentences[int(random.uniform() * 10)]);
        QStringList tagIds;
        const int tags = int(random.uniform() * 4);
        // Tags are drawn independently, up to three, so one may repeat within a day.
        for (int t = 0; t < tags; ++t)
            tagIds.append(
                PRESET_TAGS.at(qsizetype(random.uniform() * double(PRESET_TAGS.size()))).id);
        const QString at = QDateTime(date, QTime(21, 30), Qt::UTC).toString(Qt::ISODateWithMs);
        state.entries.put(key, MoodEntry(id, key, score, note, tagIds, at, at));
    }
    return state;
}

QByteArray makeEnvelope(int days, QDate lastDay)
{
    return storedEnvelopeOf(makeJournal(days, lastDay));
}
