/*
 * Reads a chosen file on a worker thread, previews what it would change, and applies it on
 * confirmation. load() starts with fresh options; the column, scale and mood word choices edit
 * m_options and go through readAgain(), which parses the file anew. The conflict choice and
 * changes in the mood store need just refresh(), which recomputes the preview from m_file. Both
 * kinds of read end in read(), where m_reads lets a later read overrule an earlier one.
 */
#include "ImportSheetModel.h"

#include "base/Clock.h"
#include "journal/MoodStore.h"
#include "journal/TagStore.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QLocale>
#include <QVariantMap>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

ImportSheetModel::ImportSheetModel(MoodStore &mood, TagStore &tags, const Clock &clock,
                                   QObject *parent)
    : QObject(parent)
    , m_mood(mood)
    , m_tags(tags)
    , m_clock(clock)
{
    // The preview counts the days already here; a change meanwhile must show.
    connect(&m_mood, &MoodStore::changed, this, [this] {
        if (m_open)
            refresh();
    });
}

void ImportSheetModel::load(const QString &path)
{
    // Built anew, so columns, scale and word scores chosen for an earlier file do not carry over
    // to this one.
    ImportOptions options;
    options.latest = m_clock.today();
    options.zone = m_clock.timeZone();
    read(path, options, false);
}

void ImportSheetModel::readAgain()
{
    if (m_open)
        read(m_path, m_options, true);
}

// The parameters are taken by value because they must outlive the suspension, during which m_path
// and m_options may change.
QCoro::Task<> ImportSheetModel::read(QString path, ImportOptions options, bool again)
{
    // The model may be destroyed while the worker reads; the pointer then turns null.
    QPointer<ImportSheetModel> self(this);
    const quint64 reading = ++m_reads;
    // A century of days, or a file on a slow mount, is read without holding up the window.
    // The future is made before the co_await: g++ 12 destroys a lambda's captures twice when
    // the lambda is written inside the awaited expression.
    QFuture<ImportFile> read =
        QtConcurrent::run([path, options] { return JournalImport::readFile(path, options); });
    ImportFile file = co_await read;
    // The pointer is tested first, since the other tests read members. A result is dropped if a
    // newer read has started (this one is 1, m_reads is 2), or if the sheet was closed during a
    // second reading. A first load goes on with the sheet closed, as it is what opens it.
    if (!self || reading != m_reads || (again && !m_open))
        co_return;
    const QString name = QFileInfo(path).fileName();
    // A table whose header names no date or mood column the program knows may be read again
    // with the user's columns: its sheet opens with the reason, and its pickers.
    const bool pickColumns =
        file.columns && (file.columns->date < 0 || file.columns->score < 0);
    // A failure on a second reading stays in the sheet, with its error shown, so the user can pick
    // another column or scale instead of losing the sheet.
    if (!file.ok() && !again && !pickColumns) {
        Q_EMIT refused(name, file.error);
        co_return;
    }
    m_file = std::move(file);
    m_fileName = name;
    m_path = path;
    m_options = options;
    // A new file starts by keeping existing entries; a second reading leaves the user's choice
    // alone. Set before refresh(), which computes the preview from it.
    if (!again)
        m_choice = ConflictChoice::KeepMine;
    refresh();
    if (!m_open) {
        m_open = true;
        Q_EMIT openChanged();
        // canConfirm depends on m_open but is notified by this signal, and refresh() sent it while
        // m_open was still false.
        Q_EMIT previewChanged();
    }
}

void ImportSheetModel::refresh()
{
    m_preview = JournalImport::preview(m_file, m_mood, m_tags, m_choice);
    Q_EMIT previewChanged();
}

QString ImportSheetModel::title()
{
    return QStringLiteral("导入数据");
}

QString ImportSheetModel::choiceLabel()
{
    return QStringLiteral("这里已有记录的日子");
}

QString ImportSheetModel::keepMineLabel()
{
    return QStringLiteral("保留我的");
}

QString ImportSheetModel::takeImportedLabel()
{
    return QStringLiteral("使用导入的");
}

void ImportSheetModel::setTakeImported(bool take)
{
    const ConflictChoice choice = take ? ConflictChoice::TakeImported : ConflictChoice::KeepMine;
    if (choice == m_choice)
        return;
    m_choice = choice;
    if (m_open)
        refresh();
}

QString ImportSheetModel::cancelLabel()
{
    return QStringLiteral("取消");
}

QString ImportSheetModel::confirmLabel()
{
    return QStringLiteral("导入");
}

QString ImportSheetModel::replacedNotes() const
{
    // An empty text when no note would be lost, so there is no warning about 0 notes.
    if (m_preview.replacedNotes == 0)
        return {};
    return QStringLiteral("「使用导入的」会替换这里的 %1 条备注").arg(m_preview.replacedNotes);
}

QString ImportSheetModel::columnsLabel()
{
    return QStringLiteral("对应的列");
}

QVariantList ImportSheetModel::columnPickers() const
{
    QVariantList pickers;
    if (!m_file.columns)
        return pickers;
    const CsvColumns &columns = *m_file.columns;
    // An optional column has "（无）" in front, so its choice is shifted by one: none (-1) becomes 0
    // and column 2 becomes 3. A required column keeps its own index, and -1 means nothing is
    // chosen yet.
    const auto picker = [&](const QString &label, int column, bool optional) {
        QStringList options = columns.header;
        if (optional)
            options.prepend(QStringLiteral("（无）"));
        pickers.append(QVariantMap{{QStringLiteral("label"), label},
                                   {QStringLiteral("options"), options},
                                   {QStringLiteral("chosen"), optional ? column + 1 : column}});
    };
    // This order is the picker number that chooseColumn() receives, and the last two being
    // optional is what it tests with picker >= 2.
    picker(QStringLiteral("日期"), columns.date, false);
    picker(QStringLiteral("心情"), columns.score, false);
    picker(QStringLiteral("标签"), columns.tags, true);
    picker(QStringLiteral("备注"), columns.note, true);
    return pickers;
}

void ImportSheetModel::chooseColumn(int picker, int option)
{
    if (!m_open || !m_file.columns || picker < 0 || picker > 3)
        return;
    CsvColumns columns = *m_file.columns;
    const bool optional = picker >= 2;
    // Undoes the shift made in columnPickers(): for the tags, option 0 is -1, no column, and
    // option 3 is column 2.
    const int column = optional ? option - 1 : option;
    if (column < (optional ? -1 : 0) || column >= columns.header.size())
        return;
    // These point into the local copy, so the columns in m_file stay as they were read.
    int *const chosen[] = {&columns.date, &columns.score, &columns.tags, &columns.note};
    if (*chosen[picker] == column)
        return;
    *chosen[picker] = column;
    // The whole set is handed over, so the three columns not touched here keep their places in the
    // next reading.
    m_options.columns = columns;
    readAgain();
}

QString ImportSheetModel::scaleLabel()
{
    return QStringLiteral("分数的范围");
}

QStringList ImportSheetModel::scaleChoices()
{
    return {QStringLiteral("五级"), QStringLiteral("1–10"), QStringLiteral("0–100"),
            QStringLiteral("自定义")};
}

namespace {

// In the order of scaleChoices(), because the index of a choice is used directly as the index
// here.
constexpr ScoreScale kScales[] = {ScoreScale::FiveLevel, ScoreScale::TenLevel, ScoreScale::Hundred,
                                  ScoreScale::Custom};

} // namespace

// Shows the scale the file was actually read on, which may have been found by the reader and not
// chosen by the user; -1 when it is none of the four.
int ImportSheetModel::scaleIndex() const
{
    for (int i = 0; i < 4; ++i) {
        if (kScales[i] == m_file.scale)
            return i;
    }
    return -1;
}

void ImportSheetModel::chooseScale(int index)
{
    if (!m_open || index < 0 || index > 3 || (m_options.scale == kScales[index]))
        return;
    m_options.scale = kScales[index];
    // A custom range still at 1 to 10 is replaced by the file's own, say 0 to 100. Any other
    // range, such as a typed 0 to 5, is kept when the user comes back to it.
    if (kScales[index] == ScoreScale::Custom && m_options.customLow == 1 &&
        m_options.customHigh == 10) {
        // The range the file was read on is where a custom one starts.
        m_options.customLow = m_file.scaleLow;
        m_options.customHigh = m_file.scaleHigh;
    }
    readAgain();
}

QString ImportSheetModel::customLowLabel()
{
    return QStringLiteral("最低");
}

QString ImportSheetModel::customHighLabel()
{
    return QStringLiteral("最高");
}

QString ImportSheetModel::customLow() const
{
    // At most six significant digits and no trailing zeros: 10 gives "10" and 0.5 gives "0.5". The
    // decimal point is the one setCustomRange() reads back.
    return QString::number(m_file.scaleLow, 'g', 6);
}

QString ImportSheetModel::customHigh() const
{
    return QString::number(m_file.scaleHigh, 'g', 6);
}

void ImportSheetModel::setCustomRange(const QString &low, const QString &high)
{
    bool lowRead = false;
    bool highRead = false;
    const double from = QLocale::c().toDouble(low.trimmed(), &lowRead);
    const double to = QLocale::c().toDouble(high.trimmed(), &highRead);
    // Written as a negated comparison so that equal ends, reversed ends and a value that is not a
    // number are all turned away.
    if (!m_open || !lowRead || !highRead || !(from < to))
        return;
    if (m_options.scale == ScoreScale::Custom && m_options.customLow == from &&
        m_options.customHigh == to)
        return;
    // Typing a range also switches to the custom scale, whichever was in use before.
    m_options.scale = ScoreScale::Custom;
    m_options.customLow = from;
    m_options.customHigh = to;
    readAgain();
}

QString ImportSheetModel::moodWordsLabel()
{
    return QStringLiteral("这些心情词没有对应的分数：给每个词打一个 1–10 的分数，或跳过它");
}

QVariantList ImportSheetModel::moodWords() const
{
    const bool csv =
        m_file.format == ImportFormat::AureloCsv || m_file.format == ImportFormat::OtherCsv;
    const QString unit = csv ? QStringLiteral("行") : QStringLiteral("项");
    QVariantList words;
    // A score of 0 can mean undecided or skipped, so a word counts as skipped only if it was also
    // chosen.
    for (const MoodWord &word : m_file.moodWords)
        words.append(QVariantMap{
            {QStringLiteral("label"),
             QStringLiteral("「%1」%2 %3").arg(word.word).arg(word.rows).arg(unit)},
            {QStringLiteral("score"), word.score},
            {QStringLiteral("skipped"), word.chosen && word.score == 0}});
    return words;
}

QString ImportSheetModel::skipWordLabel()
{
    return QStringLiteral("跳过");
}

void ImportSheetModel::scoreMoodWord(int index, int score)
{
    if (!m_open || index < 0 || index >= m_file.moodWords.size() || score < 0 || score > 10)
        return;
    // Stored under the word's key and not its index, so the score still finds its word if the list
    // is different after the next reading.
    m_options.moodWordScores.insert(MoodWord::keyOf(m_file.moodWords.at(index).word), score);
    readAgain();
}

void ImportSheetModel::confirm()
{
    if (!m_open || !m_file.ok())
        return;
    // Copied because close() empties m_file.
    const ImportFile file = m_file;
    const ConflictChoice choice = m_choice;
    // Closed before applying, so changes the import makes in the mood store do not recompute a
    // preview on the way.
    close();
    const ImportResult result = JournalImport::apply(file, choice, m_mood, m_tags);
    if (result.ok())
        Q_EMIT imported(result.summary());
    else
        Q_EMIT refused(m_fileName, result.error);
}

void ImportSheetModel::cancel()
{
    close();
}

void ImportSheetModel::close()
{
    if (!m_open)
        return;
    // A second reading still under way finds this false when it returns and is dropped. m_fileName
    // is kept, as confirm() may still need it for refused().
    m_open = false;
    m_file = {};
    Q_EMIT openChanged();
}
