#pragma once

#include "BottlesCommentPanelModel.h"
#include "ui/components/DialogQueue.h"
#include "BottlesNotificationSheetModel.h"
#include "BottlesThrowSheetModel.h"
#include "ui/app/Router.h"
#include "cloud/BottleRecords.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QPointer>
#include <QQmlEngine>

#include <optional>

class ApiClient;
class AuthStore;

// The drift-bottle screen. Signed out it only invites the user to sign in and calls nothing.
// Signed in it picks one bottle when it is made, then holds the bottle on show with its like
// mark, and owns the comment panel, the two sheets (one shown at a time) and the dialogs.
//
// A bottle's like mark lasts as long as that bottle is on show: a failed pick keeps the bottle
// and its mark, so one bottle is never liked twice from the screen. Signing out empties the
// screen and drops every answer still on its way.
class BottlesViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(Router *router READ router WRITE setRouter NOTIFY routerChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY signedInChanged)

    Q_PROPERTY(bool picking READ picking NOTIFY bottleChanged)
    Q_PROPERTY(bool hasBottle READ hasBottle NOTIFY bottleChanged)
    Q_PROPERTY(QString bottleContent READ bottleContent NOTIFY bottleChanged)
    // The bottle's count, one more while this screen's like stands.
    Q_PROPERTY(int likeCount READ likeCount NOTIFY bottleChanged)
    Q_PROPERTY(bool liked READ liked NOTIFY bottleChanged)
    // The message of the last pick that found nothing or failed (empty: none).
    Q_PROPERTY(QString message READ message NOTIFY bottleChanged)
    // What the bottle area shows without a bottle: the message, or the invitation to pick.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY bottleChanged)

    Q_PROPERTY(BottlesCommentPanelModel *comments READ comments CONSTANT)
    Q_PROPERTY(BottlesThrowSheetModel *throwSheet READ throwSheet CONSTANT)
    Q_PROPERTY(BottlesNotificationSheetModel *notifications READ notifications CONSTANT)
    Q_PROPERTY(DialogQueue *dialogs READ dialogs CONSTANT)

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString signedOutText READ signedOutText CONSTANT)
    Q_PROPERTY(QString signInLabel READ signInLabel CONSTANT)
    Q_PROPERTY(QString commentsLabel READ commentsLabel CONSTANT)
    Q_PROPERTY(QString pickLabel READ pickLabel CONSTANT)
    Q_PROPERTY(QString throwLinkLabel READ throwLinkLabel CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(QString likeLabel READ likeLabel CONSTANT)
    Q_PROPERTY(QString reportLabel READ reportLabel CONSTANT)
    Q_PROPERTY(QString closeLabel READ closeLabel CONSTANT)
    Q_PROPERTY(QString messagesLabel READ messagesLabel CONSTANT)

public:
    explicit BottlesViewModel(QObject *parent = nullptr);

    [[nodiscard]] static QString likeLabel();
    [[nodiscard]] static QString reportLabel();
    [[nodiscard]] static QString closeLabel();
    [[nodiscard]] static QString messagesLabel();

    // The stores it works on.
    struct Stores
    {
        ApiClient &api;
        AuthStore &auth;
    };
    explicit BottlesViewModel(Stores stores, QObject *parent = nullptr);

    void classBegin() override;
    void componentComplete() override { }

    [[nodiscard]] Router *router() const { return m_router; }
    void setRouter(Router *router);
    [[nodiscard]] bool signedIn() const { return m_signedIn; }

    [[nodiscard]] bool picking() const { return m_picking; }
    [[nodiscard]] bool hasBottle() const { return m_bottle.has_value(); }
    [[nodiscard]] QString bottleContent() const;
    [[nodiscard]] int likeCount() const;
    [[nodiscard]] bool liked() const { return m_liked; }
    [[nodiscard]] QString message() const { return m_message; }
    [[nodiscard]] QString emptyText() const;

    [[nodiscard]] BottlesCommentPanelModel *comments() { return &m_comments; }
    [[nodiscard]] BottlesThrowSheetModel *throwSheet() { return &m_throwSheet; }
    [[nodiscard]] BottlesNotificationSheetModel *notifications() { return &m_notifications; }
    [[nodiscard]] DialogQueue *dialogs() { return &m_dialogs; }

    [[nodiscard]] static QString title();
    [[nodiscard]] static QString signedOutText();
    [[nodiscard]] static QString signInLabel();
    [[nodiscard]] static QString commentsLabel();
    [[nodiscard]] static QString pickLabel();
    [[nodiscard]] static QString throwLinkLabel();
    [[nodiscard]] static QString hint();

    // "🌊 再捞一个"; a press while a pick is on its way does nothing.
    Q_INVOKABLE void pick();
    // The like action: only a bottle not liked yet; a failed like is undone without a word.
    Q_INVOKABLE void like();
    // The comments action: opens the panel and loads the bottle's comments.
    Q_INVOKABLE void openComments();
    // The report action: asks first, then reports the bottle that was on show when asked.
    Q_INVOKABLE void report();
    Q_INVOKABLE void openThrowSheet();
    Q_INVOKABLE void openNotifications();
    // "去登录" and the close button.
    Q_INVOKABLE void signIn();
    Q_INVOKABLE void close();

Q_SIGNALS:
    void routerChanged();
    void signedInChanged();
    void bottleChanged();

private:
    void followSession();
    void holdBottle(std::optional<Bottle> bottle);
    QCoro::Task<> runPick(quint64 ticket);
    QCoro::Task<> sendLike(QString bottleId, quint64 serial);
    QCoro::Task<> sendReport(QString bottleId);

    void attach(Stores stores);

    std::optional<Stores> m_stores;
    QPointer<Router> m_router;
    DialogQueue m_dialogs;
    BottlesCommentPanelModel m_comments;
    BottlesThrowSheetModel m_throwSheet;
    BottlesNotificationSheetModel m_notifications;

    bool m_signedIn = false;
    std::optional<Bottle> m_bottle;
    // Counts the bottles held (and let go), so an answer about one is never applied to another.
    quint64 m_bottleSerial = 0;
    bool m_liked = false;
    QString m_message;
    bool m_picking = false;
    // The pick whose answer counts; a sign-out moves it on, dropping the one on its way.
    quint64 m_pickTicket = 0;
};
