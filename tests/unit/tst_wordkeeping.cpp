/*
 * Checks that keep() joins the characters of Chinese words and that real dialog texts, laid out at
 * many widths, then wrap between words. One test looks at the joined string itself; the other lays
 * it out with QTextLayout and compares each line end with wordBoundaries(). Both sides of that
 * comparison count positions in the text without joiners, so lineEnds() has to take the joiners
 * out of its results.
 */
#include "ui/components/WordKeeping.h"
#include "support/TestSetup.h"
#include "ui/components/PinPadModel.h"
#include "ui/screens/history/HistoryViewModel.h"
#include "ui/screens/profile/ProfileDialog.h"

#include <QFont>
#include <QGuiApplication>
#include <QTest>
#include <QTextLayout>

namespace {

// Where the lines of `shown` end when laid out at `width`, as positions in the text without its
// joiners.
QList<int> lineEnds(const QString &shown, const QFont &font, qreal width)
{
    QTextLayout layout(shown, font);
    QTextOption option;
    // Allows a break inside a word when nothing else fits, so a word that is not held together
    // shows up as a bad line end.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // Each line needs its width before the next is created, because the next one starts where this
    // one ends.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(width);
    layout.endLayout();
    QList<int> ends;
    // The last line is left out: it stops at the end of the text, not at a break.
    for (int i = 0; i + 1 < layout.lineCount(); ++i) {
        const int end = layout.lineAt(i).textStart() + layout.lineAt(i).textLength();
        // If the first line holds two ideographs with a joiner between them, end is 3 in the shown
        // text and 3 - 1 = 2 in the original.
        ends.append(end - int(shown.left(end).count(QChar(WordKeeping::kJoiner))));
    }
    return ends;
}

// Chinese punctuation such as ， is not of the Han script, so it counts as no ideograph, like
// digits and Latin letters.
bool ideograph(QChar c)
{
    return c.script() == QChar::Script_Han;
}

} // namespace

// Dialog lines break between words, never inside one: the characters of a Chinese word are
// joined so the layout keeps them together.
class TestWordKeeping : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void joinsTheCharactersOfAWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words"); // each must come out joined
        QTest::newRow("sign in again") << u"本机数据会保留，重新登录可继续同步。"_qs
                                       << QStringList{u"重新"_qs, u"登录"_qs, u"数据"_qs};
        QTest::newRow("delete") << u"6月3日 的心情记录将被删除，不可恢复。"_qs
                                << QStringList{u"心情"_qs, u"记录"_qs, u"删除"_qs, u"恢复"_qs};
    }
    void joinsTheCharactersOfAWord()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        const QString kept = WordKeeping::keep(text);
        QCOMPARE(QString(kept).remove(WordKeeping::kJoiner), text);
        for (const QString &word : words) {
            QString joined;
            // Puts a joiner before each character but the first, so 重新 becomes 重, joiner, 新.
            for (const QChar c : word)
                joined += joined.isEmpty() ? QString(c) : QString(QChar(WordKeeping::kJoiner)) + c;
            QVERIFY2(kept.contains(joined), qPrintable(word));
        }
        // Nothing but ideographs is joined: digits, Latin letters and punctuation keep their
        // own rules.
        for (qsizetype i = 0; i < kept.size(); ++i) {
            if (kept[i] == WordKeeping::kJoiner)
                QVERIFY(i > 0 && ideograph(kept[i - 1]) && ideograph(kept[i + 1]));
        }
        // With fewer than two characters there is nothing to join, and the text comes back
        // unchanged.
        QCOMPARE(WordKeeping::keep(QString()), QString());
        QCOMPARE(WordKeeping::keep(u"好"_qs), u"好"_qs);
    }

    // Every dialog text the program has, at every width a dialog can give it: each line ends
    // where a word does.
    void dialogLinesBreakBetweenWords()
    {
        QStringList texts = {PinPadModel::forgotText(), HistoryViewModel::deleteMessage(u"2025-06-03"_qs)};
        for (const auto kind : {ProfileDialog::Kind::NotificationPermission,
                                ProfileDialog::Kind::NotificationSettingsMissing,
                                ProfileDialog::Kind::ReminderUnavailable,
                                ProfileDialog::Kind::ExportCopied, ProfileDialog::Kind::ClearLocal,
                                ProfileDialog::Kind::Logout, ProfileDialog::Kind::DeleteAccount})
            texts.append(ProfileDialog{kind, {}}.message());
        QFont font(u"Noto Sans CJK SC"_qs);
        font.setPixelSize(16);
        int lines = 0;
        for (const QString &text : std::as_const(texts)) {
            const QList<int> boundaries = WordKeeping::wordBoundaries(text);
            const QString shown = WordKeeping::keep(text);
            // 81 widths for each text, in steps smaller than a 16 px character, so that breaks
            // fall at many different places.
            for (int width = 120; width <= 360; width += 3) {
                for (const int end : lineEnds(shown, font, width)) {
                    ++lines;
                    // A break is wrong when it has an ideograph on both sides and is no word
                    // boundary. If 重新 and 登录 are the words of 重新登录, a break at 2 passes and one at
                    // 1 or 3 fails. Breaks beside digits, spaces or punctuation are not judged.
                    const bool insideWord = end > 0 && end < text.size() &&
                                            ideograph(text[end - 1]) && ideograph(text[end]) &&
                                            !boundaries.contains(end);
                    QVERIFY2(!insideWord, qPrintable(QStringLiteral("%1 | %2 at %3 px")
                                                         .arg(text.left(end), text.mid(end))
                                                         .arg(width)));
                }
            }
        }
        // Without wrapped lines the loop above would check nothing and pass; this makes sure
        // enough breaks were seen.
        QVERIFY(lines > 100);
    }
};

// Fonts and text layout need a QGuiApplication, which the guiless main does not create.
QTEST_MAIN(TestWordKeeping)
#include "tst_wordkeeping.moc"
