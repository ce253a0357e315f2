#include "support/JournalContext.h"
#include "support/QmlHarness.h"
#include "ui/app/Router.h"
#include "ui/app/Theme.h"

#include <QColor>
#include <QQuickItem>
#include <QTest>

// Selected text in every field of the frame's screens and sheets takes the theme's colours, not
// the toolkit's blue.
class TestTextSelection : public QObject
{
    Q_OBJECT

    // Every text field or editable text under `item`, shown or not.
    static void collectFields(QQuickItem *item, QList<QQuickItem *> &fields)
    {
        if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
            fields.append(item);
        for (QQuickItem *child : item->childItems())
            collectFields(child, fields);
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void everyFieldSelectsInTheThemesColours()
    {
        JournalContext journal;
        journal.record(0, 7, u"晚饭很好吃"_qs);
        QmlHarness harness(journal.context);
        QVERIFY(harness.loadFrame());
        Router *router = harness.router();
        QVERIFY(router);
        const ThemeColors theme;
        QSet<QString> seen;
        int checked = 0;
        // The profile tab holds the file sheet; the modal screens come over it one by one.
        QVERIFY(harness.click(harness.find(u"tabButton-profile"_qs)));
        QTRY_VERIFY(harness.find(u"profileScreen"_qs));
        const QStringList paths = {QString(), u"/record"_qs, u"/tags"_qs, u"/auth"_qs,
                                   u"/forgot-password"_qs};
        for (const QString &path : paths) {
            if (!path.isEmpty())
                router->push(path);
            harness.settle();
            QList<QQuickItem *> fields;
            collectFields(harness.window().contentItem(), fields);
            for (QQuickItem *field : std::as_const(fields)) {
                // Text items inside the controls (a placeholder, a label) are not fields.
                if (!field->property("selectByMouse").isValid())
                    continue;
                const QString name = field->objectName().isEmpty()
                                         ? QString::fromLatin1(field->metaObject()->className())
                                         : field->objectName();
                QCOMPARE(field->property("selectionColor").value<QColor>(), theme.selection);
                QCOMPARE(field->property("selectedTextColor").value<QColor>(),
                         theme.onSelection);
                seen.insert(name);
                ++checked;
            }
        }
        // The note, the tag name, the file name, the sign-in and reset fields at least.
        QVERIFY2(checked >= 8, qPrintable(QStringList(seen.begin(), seen.end()).join(u", ")));
        QVERIFY(theme.selection != QColor(0x30, 0x8c, 0xc6)); // Basic style's highlight
    }
};

QTEST_MAIN(TestTextSelection)
#include "tst_textselection.moc"
