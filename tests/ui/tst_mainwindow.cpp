#include "base/RandomSource.h"
#include "program/AppConfiguration.h"
#include "program/AppContext.h"
#include "program/FirstFrameFonts.h"
#include "program/MainWindow.h"
#include "storage/StorageKeys.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWindow>


namespace {

// The size and weight of every text shown in the window, the tab bar and the today tab.
void collectShownFaces(const QQuickItem *item, QList<FirstFrameFonts::Face> &faces)
{
    // A hidden item is skipped together with all that lies under it.
    for (const QQuickItem *child : item->childItems()) {
        if (!child->isVisible())
            continue;
        // The check goes by class name, so it also matches types derived from QQuickText and needs
        // no private Qt header. Empty texts draw nothing and need no face.
        if (child->inherits("QQuickText") && !child->property("text").toString().isEmpty()) {
            const QFont font = child->property("font").value<QFont>();
            const FirstFrameFonts::Face face{font.pixelSize(), font.weight()};
            // Keeps the list free of duplicates: ten texts of one size and weight give one face.
            if (!faces.contains(face))
                faces.append(face);
        }
        // Goes down from text items too, since any item can have children.
        collectShownFaces(child, faces);
    }
}

// Depth first: a child's whole subtree is searched before its next sibling. `from` itself is not
// tested, and hidden items are found too, so callers check visibility themselves.
const QQuickItem *findItem(const QQuickItem *from, const QString &name)
{
    for (const QQuickItem *child : from->childItems()) {
        if (child->objectName() == name)
            return child;
        if (const QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The program's window over a journal of `storage`, opened as the start opens it.
struct ProgramWindow
{
    explicit ProgramWindow(MemoryStorage stored = {})
        : storage(std::move(stored))
    {
        // The configuration is filled and the context exposed before the engine goes to
        // openMainWindow, which takes both.
        built = AppConfiguration::build(config);
        context.exposeTo(engine);
        window = openMainWindow(engine, config, &error);
    }

    AppConfiguration config;
    bool built = false;
    // The order of these members matters: storage, clock and random come before the context built
    // from them, and the engine comes after the context, so it is destroyed while the exposed
    // objects still exist.
    MemoryStorage storage;
    FixedClock clock = clockAt("2025-01-01T08:00:00");
    SeededRandom random{1};
    AppContext context{storage, clock, random};
    QQmlApplicationEngine engine;
    QString error;
    // Stays null when the window could not be opened; the tests then print `error`.
    QQuickWindow *window = nullptr;
};

} // namespace

// The window the program opens, and the start-up work before it.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void opensAtPhoneSizeWithItsTitle()
    {
        // The window's gates read the settings store.
        ProgramWindow program;
        QVERIFY(program.built);
        QCOMPARE(program.config.productName, QStringLiteral("Aurelo"));
        QCOMPARE(program.config.version, QStringLiteral("1.0.0"));
        QQuickWindow *window = program.window;
        QVERIFY2(window, qPrintable(program.error));
        QVERIFY(window->isVisible());
        QCOMPARE(window->title(), QStringLiteral("Aurelo Velto"));
        QCOMPARE(window->size(), QSize(430, 920));
        QCOMPARE(window->minimumSize(), QSize(360, 640));
        // Qt's own ceiling for a window side is 2^24 − 1 = 16777215, which a window has when no
        // maximum is set.
        QVERIFY(window->maximumSize().width() >= 16777215); // no upper limit of our own
    }

    // The faces the start makes ahead are those the window shows as it is first built, before
    // the journal is applied: a text changed to another size or weight shows here, before it
    // costs the start.
    void firstBuiltFacesAreTheOnesMadeAhead()
    {
        // The stored settings mark the user as onboarded, so that the today tab can show its empty
        // card, which is waited for below.
        ProgramWindow program(
            MemoryStorage(StorageKeys::settings, R"({"state":{"onboarded":true},"version":0})"));
        QQuickWindow *window = program.window;
        QVERIFY2(window, qPrintable(program.error));
        // The first search guards the second against null, and both run again on each retry.
        QTRY_VERIFY(findItem(window->contentItem(), QStringLiteral("todayEmptyCard")) &&
                    findItem(window->contentItem(), QStringLiteral("todayEmptyCard"))->isVisible());

        QList<FirstFrameFonts::Face> shown;
        collectShownFaces(window->contentItem(), shown);
        const QList<FirstFrameFonts::Face> ahead = FirstFrameFonts::faces();
        // This loop finds a text whose face was not prepared, the next one a face prepared for
        // nothing. With 16 px and 20 px shown but 16 px and 14 px made ahead, this one fails on 20
        // px; it stops at the first mismatch.
        for (const FirstFrameFonts::Face &face : shown) {
            QVERIFY2(ahead.contains(face),
                     qPrintable(QStringLiteral("%1 px, weight %2 is not made ahead")
                                    .arg(face.pixelSize)
                                    .arg(face.weight)));
        }
        for (const FirstFrameFonts::Face &face : ahead) {
            QVERIFY2(shown.contains(face),
                     qPrintable(QStringLiteral("%1 px, weight %2 is made but not shown")
                                    .arg(face.pixelSize)
                                    .arg(face.weight)));
        }
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
