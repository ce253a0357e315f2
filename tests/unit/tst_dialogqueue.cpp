/*
 * Drives a DialogQueue from plain code, with no screen attached, and checks what it shows after
 * each request and each answer. Requests enter through show(), notify() or confirm(); the front
 * one is read back through title(), message() and buttons(); choose() answers it by button index
 * and brings the next one forward. Signal spies tell a dialog that has come to the front from one
 * still waiting. Every test builds its own queue, so no state passes between them.
 */
#include "support/TestSetup.h"
#include "ui/components/DialogQueue.h"

#include <QSignalSpy>
#include <QTest>

using Role = DialogQueue::Role;

namespace {

// Each button as "text/role".
QStringList buttonTexts(const DialogQueue &queue)
{
    QStringList texts;
    // A plain button has an empty role, so its text ends in a bare slash, as in "去设置/".
    for (const DialogButton &button : queue.buttons())
        texts.append(button.text + u'/' + button.role);
    return texts;
}

} // namespace

// The queue behind every screen's AppDialog: one dialog at a time, actions after the choice.
class TestDialogQueue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void emptyQueueShowsNothing()
    {
        DialogQueue queue;
        QVERIFY(!queue.showing());
        QCOMPARE(queue.title(), QString());
        QCOMPARE(queue.message(), QString());
        QVERIFY(queue.buttons().isEmpty());
        // The spy is attached before choose(), so a change wrongly announced by an empty queue
        // would be counted.
        QSignalSpy changed(&queue, &DialogQueue::changed);
        queue.choose(0); // nothing to answer
        QCOMPARE(changed.count(), 0);
    }

    void noticeAndConfirmationButtons()
    {
        DialogQueue queue;
        queue.notify(QStringLiteral("已举报"), QStringLiteral("感谢"));
        QCOMPARE(buttonTexts(queue), QStringList{QStringLiteral("好/cancel")});
        // The notice has to be answered first: buttons() describes the front dialog, and the
        // confirmation would otherwise wait behind it.
        queue.choose(0);
        queue.confirm(QStringLiteral("退出登录？"), {}, QStringLiteral("退出"), [] {});
        QCOMPARE(buttonTexts(queue),
                 (QStringList{QStringLiteral("取消/cancel"), QStringLiteral("退出/destructive")}));
        queue.choose(0);
        // When no role is passed the action button comes out destructive, as above; Role::Plain
        // overrides that.
        queue.confirm(
            QStringLiteral("需要通知权限"), {}, QStringLiteral("去设置"), [] {}, Role::Plain);
        QCOMPARE(buttonTexts(queue),
                 (QStringList{QStringLiteral("取消/cancel"), QStringLiteral("去设置/")}));
    }

    void confirmActsOnlyOnItsButton_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("acted");
        // Cancel sits at index 0 and the action at index 1, the order
        // noticeAndConfirmationButtons() checks.
        QTest::newRow("cancel") << 0 << false;
        QTest::newRow("confirm") << 1 << true;
    }

    void confirmActsOnlyOnItsButton()
    {
        QFETCH(int, chosen);
        QFETCH(bool, acted);
        DialogQueue queue;
        bool ran = false;
        queue.confirm(QStringLiteral("清空本机记录？"), QStringLiteral("不可恢复。"),
                      QStringLiteral("清空"), [&] { ran = true; });
        QVERIFY(queue.showing());
        queue.choose(chosen);
        QCOMPARE(ran, acted);
        QVERIFY(!queue.showing());
    }

    void secondRequestWaitsForTheFirst()
    {
        DialogQueue queue;
        QSignalSpy requested(&queue, &DialogQueue::requested);
        QList<int> chosen;
        queue.show(QStringLiteral("一"), {}, {DialogQueue::button(QStringLiteral("好"))},
                   [&](int index) { chosen.append(index); });
        queue.notify(QStringLiteral("二"), QStringLiteral("后来的"));
        // The requested signal marks a dialog coming to the front, not one being queued: one
        // emission so far, and a second once choose(0) lets the next dialog through.
        QCOMPARE(requested.count(), 1);
        QCOMPARE(queue.title(), QStringLiteral("一"));

        queue.choose(0);
        QCOMPARE(chosen, QList<int>{0});
        QCOMPARE(requested.count(), 2);
        QCOMPARE(queue.title(), QStringLiteral("二"));
        QCOMPARE(queue.message(), QStringLiteral("后来的"));
        queue.choose(0);
        QVERIFY(!queue.showing());
        QCOMPARE(requested.count(), 2);
    }

    // The action finds the queue already moved on, so a dialog it asks for waits its turn.
    void actionRunsAfterTheDialogLeaves()
    {
        DialogQueue queue;
        QString seenTitle = QStringLiteral("unset");
        // Choosing index 1 first removes this dialog, which brings "稍后" to the front, and then
        // runs the action. The action therefore reads "稍后" as the title, and its own notice joins
        // the end of the queue, to be seen after one more choose(0).
        queue.confirm(QStringLiteral("注销账号？"), {}, QStringLiteral("永久注销"), [&] {
            seenTitle = queue.title();
            queue.notify(QStringLiteral("注销失败"), {});
        });
        queue.notify(QStringLiteral("稍后"), {});
        queue.choose(1);
        QCOMPARE(seenTitle, QStringLiteral("稍后"));
        queue.choose(0);
        QCOMPARE(queue.title(), QStringLiteral("注销失败"));
    }

    void repeatsAreDroppedOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("drops");
        QTest::addColumn<int>("shown");
        // All three notices share a title but the third has another message, so dropping repeats
        // leaves two, not one.
        QTest::newRow("kept") << false << 3;
        QTest::newRow("dropped") << true << 2;
    }

    void repeatsAreDroppedOnlyWhenAsked()
    {
        QFETCH(bool, drops);
        QFETCH(int, shown);
        DialogQueue queue;
        queue.setDropsRepeats(drops);
        queue.notify(QStringLiteral("导出失败"), QStringLiteral("磁盘已满"));
        queue.notify(QStringLiteral("导出失败"), QStringLiteral("磁盘已满"));
        queue.notify(QStringLiteral("导出失败"), QStringLiteral("只能保存到本机的文件夹。"));
        int count = 0;
        // Each choose(0) takes one dialog off the front, so the number of turns is the number of
        // notices the queue kept.
        while (queue.showing()) {
            ++count;
            queue.choose(0);
        }
        QCOMPARE(count, shown);
    }
};

QTEST_GUILESS_MAIN(TestDialogQueue)
#include "tst_dialogqueue.moc"
