/*
 * Checks the care screen's hotline card twice over: in a real window, where a mouse press on a
 * link must reach the clipboard, and on a bare CareViewModel, where the sentence, the accepted
 * numbers and the timed notice are tested without QML. One helper finds a link's pixels, the other
 * turns the styled string back into what a reader sees. The clipboard is shared by the whole
 * process, so tests that check it first write a known value into it.
 */
#include "support/JournalContext.h"
#include "support/QmlHarness.h"
#include "ui/app/Router.h"
#include "ui/screens/care/CareViewModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>

namespace {

// Where in `text` a press lands on the link to `number`; a null point when nowhere.
QPoint linkPoint(QQuickItem *text, const QString &number)
{
    // The text is probed every 4 pixels down and 3 across, so a link larger than one step cannot
    // slip through. The result is in scene coordinates, as a mouse event sent to the window needs.
    for (int y = 2; y < int(text->height()); y += 4) {
        for (int x = 2; x < int(text->width()); x += 3) {
            QString link;
            QMetaObject::invokeMethod(text, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, x),
                                      Q_ARG(qreal, y));
            if (link == number)
                return text->mapToScene(QPointF(x, y)).toPoint();
        }
    }
    return {};
}

// The styled text as it is laid out: without its tags, its entities as their characters.
QString laidOut(QString styled)
{
    // `&nbsp;` is the one entity decoded; any other would stay in as literal characters and fail
    // the comparisons.
    styled.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return styled.replace(QStringLiteral("&nbsp;"), QString(QChar::Nbsp));
}

} // namespace

// Where to call on a very bad day: the hotline card on the care screen, its numbers a press away
// from the clipboard.
class TestCareHotline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void pressingANumberCopiesIt_data()
    {
        QTest::addColumn<QString>("number");
        QTest::newRow("hotline") << QStringLiteral("12356");
        QTest::newRow("police") << QStringLiteral("110");
        QTest::newRow("ambulance") << QStringLiteral("120");
    }

    void pressingANumberCopiesIt()
    {
        QFETCH(QString, number);
        JournalContext journal;
        QmlHarness harness{journal.context};
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        harness.router()->push(QStringLiteral("/care"));
        QQuickItem *text = nullptr;
        // The inner parentheses hold an assignment, repeated at each poll until the pushed page
        // shows its text.
        QTRY_VERIFY((text = QmlHarness::findVisible(root, QStringLiteral("careHotlineText"))));
        harness.settle();

        // Below the last suggestion, above the way out.
        QQuickItem *card = QmlHarness::findVisible(root, QStringLiteral("careHotline"));
        QQuickItem *last = QmlHarness::findVisible(root, QStringLiteral("careSuggestion-2"));
        QQuickItem *done = QmlHarness::findVisible(root, QStringLiteral("careDone"));
        QVERIFY(card && last && done);
        // Scene coordinates make items with different parents comparable: one item's top edge
        // against the other's bottom edge.
        QVERIFY(card->mapToScene(QPointF()).y() > last->mapToScene(QPointF(0, last->height())).y());
        QVERIFY(done->mapToScene(QPointF()).y() > card->mapToScene(QPointF(0, card->height())).y());

        QQuickItem *copied = QmlHarness::findVisible(root, QStringLiteral("careCopied"));
        QVERIFY(copied);
        // The notice is found, text and all, before any press; its opacity alone tells whether it
        // shows.
        QCOMPARE(copied->property("text").toString(), QStringLiteral("已复制"));
        QCOMPARE(copied->opacity(), 0.0);

        // None of the tested numbers, so what an earlier row left on the clipboard cannot pass for
        // this row's copy.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        const QPoint at = linkPoint(text, number);
        QVERIFY2(!at.isNull(), "the number is no link");
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), number);
        QCOMPARE(copied->opacity(), 1.0);
    }

    void theSentenceIsWhole()
    {
        CareViewModel model;
        QCOMPARE(model.hotline(),
                 QStringLiteral("如果你有伤害自己的念头，请拨打全国心理援助热线 12356"
                                "（多数地区 24 小时）；情况紧急请拨打 110 或 120。"));
        // The links change nothing the reader sees.
        QString shown = laidOut(model.hotlineLinked());
        // Two invisible differences are allowed and undone here: no-break spaces for plain ones,
        // and added word joiners (U+2060).
        shown.replace(QChar::Nbsp, u' ').remove(QChar(0x2060));
        QCOMPARE(shown, model.hotline());
        for (const QString &number : CareViewModel::hotlineNumbers())
            QVERIFY(model.hotlineLinked().contains(u"<a href=\"" + number + u"\">" + number));
        // "24" is no number to call.
        QVERIFY(!model.hotlineLinked().contains(QStringLiteral("href=\"24\"")));
    }

    // At any width of the card, "（多数地区 24 小时）" stays on one line.
    void theHoursStayTogether()
    {
        JournalContext journal;
        QmlHarness harness{journal.context};
        QQuickItem *root = harness.loadFrame();
        QVERIFY(root);
        harness.router()->push(QStringLiteral("/care"));
        QQuickItem *text = nullptr;
        QTRY_VERIFY((text = QmlHarness::findVisible(root, QStringLiteral("careHotlineText"))));
        const QFont font = text->property("font").value<QFont>();

        const QString shown = laidOut(CareViewModel::hotlineLinked());
        const qsizetype open = shown.indexOf(u'（');
        const qsizetype close = shown.indexOf(u'）');
        // A missing bracket gives -1, which would make the line check below meaningless.
        QVERIFY(open > 0 && close > open);
        for (int width = 240; width <= 640; width += 2) {
            QTextLayout layout(shown, font);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
                line.setLineWidth(width);
            layout.endLayout();
            for (int i = 1; i < layout.lineCount(); ++i) {
                const int start = layout.lineAt(i).textStart();
                QVERIFY2(start <= open || start > close, qPrintable(QString::number(width)));
            }
        }
    }

    void onlyItsNumbersAreCopiedAndTheNoticeGoes()
    {
        CareViewModel model;
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // "24" appears in the sentence but is refused, leaving both clipboard and notice
        // untouched.
        QVERIFY(!model.copyNumber(QStringLiteral("24")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QVERIFY(model.copiedNumber().isEmpty());

        QSignalSpy changed(&model, &CareViewModel::copiedNumberChanged);
        QVERIFY(model.copyNumber(QStringLiteral("12356")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("12356"));
        QCOMPARE(model.copiedNumber(), QStringLiteral("12356"));
        QCOMPARE(model.copiedTimer().interval(), CareViewModel::copiedShownMs);
        QVERIFY(model.copiedTimer().isActive());
        // The first signal came inside copyNumber(), so this waits for the second, when the timer
        // clears the notice; five intervals allow for a slow machine.
        QVERIFY(changed.wait(CareViewModel::copiedShownMs * 5));
        QCOMPARE(changed.count(), 2);
        QVERIFY(model.copiedNumber().isEmpty());
    }
};

QTEST_MAIN(TestCareHotline)
#include "tst_carehotline.moc"
