/*
 * Turns the scores and moods of other journals into scores of 1 to 10. A number can go from text
 * through numberOf to a double and on through scaled; a known mood word goes through levelOfWord
 * to a level, which fromFiveLevel looks up in FIVE_LEVEL_SCORES. Words outside that table belong
 * to MoodWordTally, the one part that keeps state between calls. Input that does not fit gives
 * nullopt.
 */
#include "ImportScores.h"

#include "ImportedJournal.h"

#include <algorithm>
#include <cmath>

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
            // The first two words of a level in kWords order form its label, so level 3 reads "meh
            // / 一般"; reordering kWords changes the preview.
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
    if (level < 1 || level > 5)
        return std::nullopt;
    return FIVE_LEVEL_SCORES[level - 1];
}

std::optional<int> ImportScores::levelOfWord(QStringView word)
{
    const QStringView trimmed = word.trimmed();
    for (const Word &known : kWords) {
        if (trimmed.compare(QStringView(known.text), Qt::CaseInsensitive) == 0)
            return known.level;
    }
    return std::nullopt;
}

ImportScores::Range ImportScores::rangeOf(ScoreScale scale, double low, double high)
{
    switch (scale) {
    case ScoreScale::FiveLevel: return {1, 5};
    case ScoreScale::TenLevel: return {1, 10};
    case ScoreScale::Hundred: return {0, 100};
    // The user's bounds pass through unchecked; scaled() refuses them when they are equal or
    // reversed.
    case ScoreScale::Custom: return {low, high};
    }
    return {1, 10};
}

std::optional<int> ImportScores::scaled(double value, ScoreScale scale, double low, double high)
{
    const Range range = rangeOf(scale, low, high);
    // Written as a negated "less than" so that a NaN bound is refused too, and the division below
    // never meets a zero width.
    if (!(range.low < range.high) || value < range.low || value > range.high)
        return std::nullopt;
    double score = 0;
    switch (scale) {
    case ScoreScale::FiveLevel: score = 2 * value; break;
    case ScoreScale::TenLevel: score = value; break;
    case ScoreScale::Hundred:
    case ScoreScale::Custom:
        // Maps the lowest value to 1 and the highest to 10: 50 of 0..100 gives 1 + 50 * 9 / 100 =
        // 5.5, which rounds to 6.
        score = 1 + (value - range.low) * 9 / (range.high - range.low);
        break;
    }
    // A hair above the half, so that a half reached through rounded doubles still goes up.
    return std::clamp(int(std::floor(score + 0.5 + 1e-9)), 1, 10);
}

std::optional<double> ImportScores::numberOf(QByteArrayView text)
{
    qsizetype at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    double whole = 0;
    qsizetype digits = 0;
    // A 13th digit stays unread and fails the end check below, so an overlong number is refused,
    // not cut short. The fraction does the same after nine digits.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 12) {
        whole = whole * 10 + (text[at++] - '0');
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        ++at;
        double scale = 0.1;
        qsizetype fraction = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && fraction < 9) {
            whole += (text[at++] - '0') * scale;
            scale /= 10;
            ++fraction;
        }
        if (fraction == 0)
            return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;
    return negative ? -whole : whole;
}

std::optional<int> ImportScores::MoodWordTally::scoreOf(const QString &word, QString &why)
{
    const QString key = MoodWord::keyOf(word);
    auto found = std::find_if(m_words.begin(), m_words.end(), [&key](const MoodWord &known) {
        return MoodWord::keyOf(known.word) == key;
    });
    if (found == m_words.end()) {
        MoodWord added{word.trimmed()};
        const auto chosen = m_chosen.constFind(key);
        if (chosen != m_chosen.cend()) {
            added.chosen = true;
            // A choice outside 1..10 becomes 0, which together with chosen means the word is
            // skipped.
            added.score = *chosen >= 1 && *chosen <= 10 ? *chosen : 0;
        }
        m_words.append(added);
        // Appending may move the list's storage, so the iterator is taken anew.
        found = m_words.end() - 1;
    }
    // Counts every row that gives the word, scored or not.
    ++found->rows;
    if (found->score > 0)
        return found->score;
    why = found->chosen ? QStringLiteral("心情「%1」已选择跳过").arg(found->word)
                        : QStringLiteral("心情「%1」无法识别").arg(found->word);
    return std::nullopt;
}
