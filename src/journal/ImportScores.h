#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include "ImportedJournal.h"

#include <optional>

// How scores of other journals become the program's 1..10. A five-level score s becomes 2·s:
// each of the five lands in its own score band (2 or less, 3..4, 5..6, 7..8, 9 or more), so the
// colours and words a day gets here say what the other journal said. The five mood words go
// through the same table; ten-level numbers are kept as they are.
namespace ImportScores {

// FIVE_LEVEL_SCORES[s - 1] is the score of five-level s.
inline constexpr int FIVE_LEVEL_SCORES[5] = {2, 4, 6, 8, 10};

// One row of the table as the preview shows it: level 5, "rad / 极好", 10.
struct Row
{
    int level = 0;
    QString words;
    int score = 0;

    bool operator==(const Row &) const = default;
};
// Best level first.
[[nodiscard]] QList<Row> table();

// The score of five-level `level` (1..5), nothing for any other level.
[[nodiscard]] std::optional<int> fromFiveLevel(int level);
// The five-level value (1..5) of a mood word, matched after trimming and without regard to case:
// rad/good/meh/bad/awful and 极好/好/一般/差/极差, with a few common synonyms.
[[nodiscard]] std::optional<int> levelOfWord(QStringView word);

// The lowest and highest value of a scale; `low` and `high` are those of ScoreScale::Custom.
struct Range
{
    double low = 1;
    double high = 10;
};
[[nodiscard]] Range rangeOf(ScoreScale scale, double low, double high);

// The 1..10 score of a value read on `scale`, rounded half up after scaling (five-level 3.5 is
// 7, ten-level 7.5 is 8, 50 of 0..100 is 6); nothing for a value outside the scale.
[[nodiscard]] std::optional<int> scaled(double value, ScoreScale scale, double low = 1,
                                        double high = 10);

// A number as other journals write a score: digits with perhaps a sign and a fraction after a
// point or a comma ("7", "3.5", "4,5"); nothing for anything else.
[[nodiscard]] std::optional<double> numberOf(QByteArrayView text);

// The mood words of a file that are none of the built-in ones, counted as they are met, each
// scored as the user chose.
class MoodWordTally
{
public:
    explicit MoodWordTally(const QHash<QString, int> &chosen)
        : m_chosen(chosen)
    { }
    // The score the user gave `word`; nothing when it has none yet or is skipped, and then
    // `why` says which, for the row's reason.
    std::optional<int> scoreOf(const QString &word, QString &why);
    [[nodiscard]] const QList<MoodWord> &words() const { return m_words; }

private:
    const QHash<QString, int> &m_chosen;
    QList<MoodWord> m_words;
};

} // namespace ImportScores
