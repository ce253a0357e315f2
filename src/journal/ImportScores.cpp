/*
 * Turns mood words and five-level numbers into scores through two lookups: a word list gives the
 * level, an array gives that level's score. A caller holding a word chains them, so " Good " gives
 * level 4 and then 8. The preview's table is built from the same data, so it shows the conversion
 * in force.
 */
#include "ImportScores.h"

namespace {

struct Word
{
    const char16_t *text;
    int level;
};

// The first word of each level is the one the preview shows.
constexpr Word kWords[] = {
    {u"rad", 5},  {u"极好", 5}, {u"超棒", 5},  {u"great", 5}, {u"good", 4},     {u"好", 4},
    {u"不错", 4}, {u"meh", 3},  {u"一般", 3},  {u"okay", 3},  {u"ok", 3},       {u"bad", 2},
    {u"差", 2},   {u"不好", 2}, {u"awful", 1}, {u"极差", 1},  {u"terrible", 1}, {u"很差", 1},
};

} // namespace

QList<ImportScores::Row> ImportScores::table()
{
    const auto words = [](int level) {
        QStringList names;
        for (const Word &word : kWords) {
            // Stops at two names, so level 3 reads "meh / 一般" and leaves out "okay" and "ok".
            if (word.level == level && names.size() < 2)
                names.append(QString::fromUtf16(word.text));
        }
        return names.join(QStringLiteral(" / "));
    };
    QList<Row> rows;
    for (int level = 5; level >= 1; --level)
        rows.append({level, words(level), FIVE_LEVEL_SCORES[level - 1]});
    return rows;
}

std::optional<int> ImportScores::fromFiveLevel(int level)
{
    // Keeps the index below within 0..4.
    if (level < 1 || level > 5)
        return std::nullopt;
    return FIVE_LEVEL_SCORES[level - 1];
}

std::optional<int> ImportScores::levelOfWord(QStringView word)
{
    const QStringView trimmed = word.trimmed();
    for (const Word &known : kWords) {
        // The whole word has to match: "very good" finds nothing.
        if (trimmed.compare(QStringView(known.text), Qt::CaseInsensitive) == 0)
            return known.level;
    }
    return std::nullopt;
}
