/*
 * Checks that accessible names follow the field's mode and the data they are built from. One test
 * loads a DateTimeInput in a real window and asks Qt's accessibility layer for names, the other
 * calls a label function directly.
 */
#include "support/QmlHarness.h"
#include "support/TestSetup.h"
#include "ui/screens/tags/TagsViewModel.h"

#include <QAccessible>
#include <QTest>

namespace {

const QByteArray inputQml =
    "import QtQuick\nimport Aurelo\n"
    "Item {\n"
    "    width: 430; height: 920\n"
    "    DateTimeInput { objectName: \"field\"; x: 40; y: 40; width: 200 }\n"
    "}";

QString accessibleName(QQuickItem *item)
{
    // A missing item or interface gives an empty string, so a comparison fails with readable text,
    // and a retrying one can simply ask again.
    QAccessibleInterface *face = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return face ? face->text(QAccessible::Name) : QString();
}

} // namespace

// The texts that depend on a mode or on data still reach the screen reader whole.
class TestComposedLabels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void dateTimeInputNamesItsPickerAndWheels()
    {
        QmlHarness harness;
        QVERIFY(harness.load(inputQml));
        QQuickItem *field = harness.find(QStringLiteral("field"));
        QVERIFY(field);
        QCOMPARE(accessibleName(field), u"选择日期"_qs);
        // The same item is asked twice, so its name must change with the mode, without a reload.
        field->setProperty("mode", u"time"_qs);
        QCOMPARE(accessibleName(field), u"选择时间"_qs);

        QQuickItem *content = harness.window().contentItem();
        const QList<std::pair<QString, QString>> wheels = {
            {u"timeHour"_qs, u"小时"_qs},
            {u"timeMinute"_qs, u"分钟"_qs},
        };
        // The wheels are sought from the window's content item and with retries, as they may
        // appear after open() returns.
        QMetaObject::invokeMethod(field->findChild<QObject *>(u"dateTimePicker"_qs), "open");
        for (const auto &[name, expected] : wheels)
            QTRY_COMPARE(accessibleName(QmlHarness::findItem(content, name)), expected);
    }

    void tagDeleteButtonNamesTheTag()
    {
        QCOMPARE(TagsViewModel::removeLabel(u"散步"_qs), u"删除散步"_qs);
    }
};

QTEST_MAIN(TestComposedLabels)
#include "tst_composedlabels.moc"
