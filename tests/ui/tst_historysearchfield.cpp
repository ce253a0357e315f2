/*
 * Drives the history's search with key presses and checks which days, summary and focus result.
 * Each test builds its own Tab, whose constructor records three days and whose open() must succeed
 * before anything is looked up, since root is null until then. Keys go to the window and land on
 * whatever holds the focus, so the order of focusing and typing matters. Results are read back by
 * object name among the visible items, a null lookup standing for "not shown".
 */
#include "support/JournalContext.h"
#include "support/QmlHarness.h"

#include <QAccessible>
#include <QInputMethodEvent>
#include <QTest>

// The history's search field in the real frame, from the keyboard: Ctrl+F, typing, Tab to the
// clear button, Escape, and what a screen reader is told.
class TestHistorySearchField : public QObject
{
    Q_OBJECT

    struct Tab
    {
        Tab()
        {
            // Days 0 and 2 both contain "run" in different case and day 1 does not, so one query
            // splits the three. Their scores 7 and 8 give the average the summary is checked for.
            journal.record(0, 7, QStringLiteral("Morning RUN"));
            journal.record(1, 5, QStringLiteral("下雨了"));
            journal.record(2, 8, QStringLiteral("run in the park"), {QStringLiteral("p_sport")});
        }
        bool open()
        {
            // The && chain stops at the first failure, so a frame that did not load is never
            // searched for its tab button. The wait at the end covers the list appearing some time
            // after the click.
            root = harness.loadFrame();
            return root &&
                   harness.click(
                       QmlHarness::findVisible(root, QStringLiteral("tabButton-history"))) &&
                   QTest::qWaitFor([this] { return item("historyList") != nullptr; });
        }
        // Searches afresh on every call. Rows are rebuilt when the filter changes, so a pointer
        // taken before a change must be fetched again after it.
        [[nodiscard]] QQuickItem *item(const char *name) const
        {
            return QmlHarness::findVisible(root, QString::fromLatin1(name));
        }
        [[nodiscard]] QQuickItem *note(int daysAgo) const
        {
            return QmlHarness::findVisible(root, u"historyNote-" + journal.day(daysAgo));
        }
        // Latin letters, key by key.
        void type(const char *keys)
        {
            for (const char *key = keys; *key; ++key)
                QTest::keyClick(&harness.window(), *key);
        }
        [[nodiscard]] QQuickItem *row(int daysAgo) const
        {
            return QmlHarness::findVisible(root, u"historyRow-" + journal.day(daysAgo));
        }
        [[nodiscard]] QList<int> shown() const
        {
            // Probes the three recorded offsets in rising order, so expected lists must be written
            // in that order too. A row for any other day would go unnoticed here.
            QList<int> days;
            for (int day = 0; day < 3; ++day) {
                if (row(day))
                    days.append(day);
            }
            return days;
        }
        // Looks inside the given item, so the field's ring and the clear button's ring can be told
        // apart.
        [[nodiscard]] static bool ringShown(QQuickItem *around)
        {
            return QmlHarness::findVisible(around, QStringLiteral("focusRing")) != nullptr;
        }
        void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
        {
            QTest::keyClick(&harness.window(), key, modifiers);
        }
        // As an input method hands over what was composed.
        void commit(const QString &text)
        {
            // sendEvent delivers at once and takes no ownership, so the event can live on the
            // stack. It goes straight to the field, whatever holds the focus.
            QInputMethodEvent typed;
            typed.setCommitString(text);
            QCoreApplication::sendEvent(item("historySearchField"), &typed);
        }
        // Gives an empty string while no summary is visible, so a polling comparison can keep
        // trying instead of reading through null.
        [[nodiscard]] QString summary() const
        {
            QQuickItem *summary = item("historySearchSummary");
            return summary ? summary->property("text").toString() : QString();
        }

        JournalContext journal;
        // Initialized from journal.context, so it must stay declared after journal; members are
        // destroyed in reverse, which takes the harness down before the context it uses.
        QmlHarness harness{journal.context};
        QQuickItem *root = nullptr;
    };

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void typingFiltersAndEscapeShowsEveryDay()
    {
        Tab tab;
        QVERIFY(tab.open());
        QQuickItem *field = tab.item("historySearchField");
        QVERIFY(field);
        // Establishes that the focus seen after Ctrl+F comes from the shortcut and was not there
        // from the start.
        QVERIFY(!field->hasActiveFocus());
        QVERIFY(!tab.item("historySearchClear"));
        QVERIFY(tab.item("historyHint"));

        tab.key(Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(field->hasActiveFocus());
        QVERIFY(Tab::ringShown(field));
        tab.type("RuN");
        QTRY_COMPARE(tab.shown(), (QList<int>{0, 2}));
        // Two days found, (7 + 8) / 2 = 7.5.
        QCOMPARE(tab.summary(), QStringLiteral("找到 2 天 · 平均 7.5 分"));
        QVERIFY(!tab.item("historyHint"));
        QVERIFY(tab.item("historySearchBar-0"));
        QQuickItem *note = tab.note(0);
        QVERIFY(note);
        QVERIFY(note->property("text").toString().contains(u"<b><font color="));
        // The marked match keeps the note's own capitals rather than the typed ones, and stands
        // once, not beside an unmarked copy.
        QCOMPARE(note->property("text").toString().count(u"RUN"), 1);

        tab.key(Qt::Key_Escape);
        QTRY_COMPARE(tab.shown(), (QList<int>{0, 1, 2}));
        QCOMPARE(field->property("text").toString(), QString());
        QVERIFY(field->hasActiveFocus());
        QVERIFY(tab.item("historyHint"));
        // The rows are made anew: the note is another item now.
        note = tab.note(0);
        QVERIFY(note);
        QCOMPARE(note->property("text").toString(), QStringLiteral("Morning RUN"));

        // Chinese as an input method gives it; an empty result says so, the list left empty.
        tab.commit(QStringLiteral("雨"));
        QTRY_COMPARE(tab.shown(), QList<int>{1});
        // Adds to the text already committed, so the query becomes "雨雪". Day 1 contains "雨" but
        // not both characters together, hence no result.
        tab.commit(QStringLiteral("雪"));
        QTRY_COMPARE(tab.summary(), QStringLiteral("没有找到含有“雨雪”的日子"));
        QCOMPARE(tab.shown(), QList<int>{});
        QVERIFY(!tab.item("historySearchChart"));
    }

    void tabReachesTheClearButtonThenTheList()
    {
        Tab tab;
        QVERIFY(tab.open());
        QQuickItem *field = tab.item("historySearchField");
        QVERIFY(field);
        tab.key(Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(field->hasActiveFocus());
        // Nothing typed, no clear button: Tab goes on to the list.
        tab.key(Qt::Key_Tab);
        QTRY_VERIFY(tab.item("historyList")->hasActiveFocus());

        tab.key(Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(field->hasActiveFocus());
        tab.type("park");
        QTRY_COMPARE(tab.shown(), QList<int>{2});
        tab.key(Qt::Key_Tab);
        // Fetched after typing because the button is not there while the field is empty.
        QQuickItem *clear = tab.item("historySearchClear");
        QVERIFY(clear);
        QTRY_VERIFY(clear->hasActiveFocus());
        QVERIFY(Tab::ringShown(clear));
        QVERIFY(!Tab::ringShown(field));
        // Space presses the focused button. The button vanishes with the text, so the focus has to
        // return to the field; the typing further down relies on that.
        tab.key(Qt::Key_Space);
        QTRY_COMPARE(tab.shown(), (QList<int>{0, 1, 2}));
        QVERIFY(field->hasActiveFocus());
        QVERIFY(!tab.item("historySearchClear"));

        // Ctrl+F selects what was typed, so typing anew replaces it.
        tab.type("rain");
        tab.key(Qt::Key_F, Qt::ControlModifier);
        // Had "rain" not been selected, the field would hold "rainmorning", which no note
        // contains, and the wait for day 0 would time out.
        tab.type("morning");
        QTRY_COMPARE(tab.shown(), QList<int>{0});
    }

    void aScreenReaderHearsTheFieldAndTheResult()
    {
        Tab tab;
        QVERIFY(tab.open());
        // A process-wide switch, set before the first accessible interface is asked for.
        QAccessible::setActive(true);
        // Qt keeps the returned interface in its own cache, so the test must not delete it.
        QAccessibleInterface *field =
            QAccessible::queryAccessibleInterface(tab.item("historySearchField"));
        QVERIFY(field);
        QCOMPARE(field->role(), QAccessible::EditableText);
        QCOMPARE(field->text(QAccessible::Name), QStringLiteral("搜索笔记或标签"));
        QVERIFY(field->state().searchEdit);
        QVERIFY(field->state().focusable);

        tab.key(Qt::Key_F, Qt::ControlModifier);
        tab.type("run");
        QTRY_COMPARE(tab.shown(), (QList<int>{0, 2}));
        QAccessibleInterface *summary =
            QAccessible::queryAccessibleInterface(tab.item("historySearchSummary"));
        QVERIFY(summary);
        QCOMPARE(summary->role(), QAccessible::StaticText);
        QCOMPARE(summary->text(QAccessible::Name), QStringLiteral("找到 2 天 · 平均 7.5 分"));
        QAccessibleInterface *clear =
            QAccessible::queryAccessibleInterface(tab.item("historySearchClear"));
        QVERIFY(clear);
        QCOMPARE(clear->role(), QAccessible::Button);
        QCOMPARE(clear->text(QAccessible::Name), QStringLiteral("清除搜索"));
        // A found row's note is read as written, without its marks.
        QAccessibleInterface *note = QAccessible::queryAccessibleInterface(tab.note(0));
        QVERIFY(note);
        // While the search is on, the note's text property carries bold and colour tags, so the
        // accessible name has to differ from that property.
        QCOMPARE(note->text(QAccessible::Name), QStringLiteral("Morning RUN"));
    }
};

// The Q_OBJECT class is declared in this source file, so its moc output has to be included after
// it.
QTEST_MAIN(TestHistorySearchField)
#include "tst_historysearchfield.moc"
