/*
 * Reads theme values through QML and compares them as text. A data table pairs an expression with
 * the string it should produce. For each row the test builds a small QML object whose one string
 * property is bound to that expression on Theme, then reads the property back from C++. Each row
 * gets its own engine, so nothing evaluated for one row reaches the next.
 */
#include "support/TestSetup.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QTest>

#include <memory>

// Links in the plugin of a statically built QML module, so that the engine can resolve `import
// Aurelo`.
Q_IMPORT_QML_PLUGIN(AureloPlugin)

// The theme tokens as screens read them from QML.
class TestTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void tokens_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("value");
        // The first text is whatever may follow "Theme." in QML, so indexes and calls work as well
        // as plain names. The moodColor rows tie scores to entries of moodColors: score 2 gives
        // the main colour of entry 0, and score 10 the soft colour of entry 4.
        const std::pair<const char *, const char *> rows[] = {
            {"colors.bg", "#fbf7f0"},
            {"colors.surface", "#ffffff"},
            {"colors.surfaceWarm", "#fff6ea"},
            {"colors.text", "#3a332e"},
            {"colors.textMuted", "#8a8079"},
            {"colors.brand", "#f5a623"},
            {"colors.brandSoft", "#fbd9a0"},
            {"colors.ink", "#3a322b"},
            {"colors.line", "#efe7da"},
            {"colors.danger", "#c9776b"},
            {"moodColors.length", "5"},
            {"moodColors[0].main", "#8fa3b8"},
            {"moodColors[0].soft", "#e5ebf1"},
            {"moodColors[4].main", "#f59331"},
            {"moodColors[4].soft", "#fce2c4"},
            {"moodColor(2).main", "#8fa3b8"},
            {"moodColor(5).soft", "#f3ebdc"},
            {"moodColor(8).main", "#f2b066"},
            {"moodColor(10).soft", "#fce2c4"},
            {"spacing.xs", "4"},
            {"spacing.sm", "8"},
            {"spacing.md", "12"},
            {"spacing.lg", "16"},
            {"spacing.xl", "24"},
            {"spacing.xxl", "32"},
            {"radius.sm", "12"},
            {"radius.md", "16"},
            {"radius.lg", "20"},
            {"radius.xl", "24"},
            {"radius.pill", "999"},
            {"fontSize.display", "64"},
            {"fontSize.title", "26"},
            {"fontSize.subtitle", "18"},
            {"fontSize.body", "16"},
            {"fontSize.caption", "13"},
            {"border.width", "1"},
            {"border.color", "#ead9bd"},
            {"shadow.card.color", "#b5853e"},
            {"shadow.card.opacity", "0.16"},
            {"shadow.card.offsetX", "0"},
            {"shadow.card.offsetY", "5"},
            {"shadow.card.blur", "16"},
        };
        for (const auto &[token, value] : rows)
            QTest::newRow(token) << QString::fromLatin1(token) << QString::fromLatin1(value);
    }
    void tokens()
    {
        QFETCH(QString, token);
        QFETCH(QString, value);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // The empty string in front turns the value into text by JavaScript's rules: the number 4
        // becomes "4", and a colour becomes its "#rrggbb" form in lower case, which is why the
        // table spells colours so.
        const QString qml = QStringLiteral("import QtQml\nimport Aurelo\n"
                                           "QtObject { property string value: \"\" + Theme.%1 }")
                                .arg(token);
        component.setData(qml.toUtf8(), QUrl(QStringLiteral("qrc:/tests/Tokens.qml")));
        // create() returns null when the QML does not compile, and the error text then names the
        // token's problem. The object is declared after the engine and so is destroyed before it.
        const std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("value").toString(), value);
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
