#pragma once

#include <QList>
#include <QString>
#include <QStringView>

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

} // namespace ImportScores
