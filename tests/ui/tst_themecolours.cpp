/*
 * Compares theme colours with colours that QML itself makes from literals, as QColor values and
 * not as text. Each test writes a small QML object with one property read from Theme and another
 * computed from a literal, lets create() build it, and compares the two properties in C++. One
 * test covers fixed colours, the other a function that derives a colour from the one it is given.
 */
#include "support/TestSetup.h"

#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QTest>

#include <memory>

// Needed with a static build of the QML module, whose types the engine would otherwise not find.
Q_IMPORT_QML_PLUGIN(AureloPlugin)

// The theme colours the screens draw with are, to the last bit, the colours QML makes of the
// same literals.
class TestThemeColours : public QObject
{
    Q_OBJECT

    static std::unique_ptr<QObject> create(QQmlEngine &engine, const QString &qml)
    {
        // The component is needed only while the object is made, but the engine belongs to the
        // caller and has to outlive the returned object.
        QQmlComponent component(&engine);
        component.setData(qml.toUtf8(), QUrl(QStringLiteral("qrc:/tests/Colours.qml")));
        std::unique_ptr<QObject> object(component.create());
        // The component takes its error text with it when this function returns, so the text is
        // logged here; the caller sees only a null pointer.
        if (!object)
            qWarning().noquote() << component.errorString();
        return object;
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void namedColours_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("literal");
        // The second text is QML source. A colour name therefore carries its own quotes, while a
        // Qt.rgba call stands without them so that it is evaluated.
        const std::pair<const char *, const char *> rows[] = {
            {"colors.onFill", "\"#fff\""},
            {"colors.fieldOutline", "\"#E5DED2\""},
            {"colors.fieldText", "\"#3A3A3A\""},
            {"colors.liked", "\"#E5736B\""},
            {"colors.highTagsFill", "\"#FBEAD2\""},
            {"colors.lowTagsFill", "\"#E5EBF1\""},
            {"colors.modalDim", "Qt.rgba(0, 0, 0, 0.3)"},
            {"colors.bottlesSheetDim", "Qt.rgba(0, 0, 0, 0.35)"},
        };
        for (const auto &[token, literal] : rows)
            QTest::newRow(token) << QString::fromLatin1(token) << QString::fromLatin1(literal);
    }
    void namedColours()
    {
        QFETCH(QString, token);
        QFETCH(QString, literal);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        // Both properties have the type color, so QML converts the string literals itself. QColor
        // keeps 16 bits per channel and compares them all: an alpha of 0.3 is about 19660 of
        // 65535, whereas the same alpha rounded to 8 bits, 77, would widen to 77 × 257 = 19789 and
        // fail.
        const auto object =
            create(engine, QStringLiteral("import QtQuick\nimport Aurelo\nQtObject {"
                                          " property color named: Theme.%1;"
                                          " property color literal: %2 }")
                               .arg(token, literal));
        QVERIFY(object);
        QCOMPARE(object->property("named").value<QColor>(),
                 object->property("literal").value<QColor>());
    }

    void busyTrackIsTheRingAtAFifth_data()
    {
        QTest::addColumn<QString>("ring");
        QTest::newRow("black") << QStringLiteral("\"black\"");
        QTest::newRow("ink") << QStringLiteral("Theme.colors.ink");
        QTest::newRow("brand") << QStringLiteral("Theme.colors.brand");
        // Rings that are not opaque show that the alpha is multiplied and not replaced: 0x80 is
        // about 0.5, so the track gets about 0.1 and not 0.2.
        QTest::newRow("translucent") << QStringLiteral("\"#80F5A623\"");
        QTest::newRow("odd alpha") << QStringLiteral("Qt.rgba(0.1, 0.7, 0.33, 0.37)");
    }
    void busyTrackIsTheRingAtAFifth()
    {
        QFETCH(QString, ring);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        // The ring is stored once as a color property, so the theme function and the literal
        // formula start from the same converted value.
        const auto object =
            create(engine, QStringLiteral("import QtQuick\nimport Aurelo\nQtObject {"
                                          " property color ring: %1;"
                                          " property color named: Theme.busyTrackColor(ring);"
                                          " property color literal: Qt.rgba(ring.r, ring.g, ring.b,"
                                          " 0.2 * ring.a) }")
                               .arg(ring));
        QVERIFY(object);
        QCOMPARE(object->property("named").value<QColor>(),
                 object->property("literal").value<QColor>());
    }
};

QTEST_MAIN(TestThemeColours)
#include "tst_themecolours.moc"
