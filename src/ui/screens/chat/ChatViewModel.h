#pragma once

#include "ChatMessageListModel.h"
#include "ui/app/Router.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

#include <chrono>
#include <optional>

class ChatStore;
class ApiClient;
class AuthStore;

// The chat tab: the conversation with the companion, kept in ChatStore and held by the service.
// It follows the session: signed out it shows the invitation and calls nothing; each time the
// user is signed in (and when the tab is made while signed in) it loads the service's history,
// which replaces the local copy. One message is sent at a time; the reply, or the failure's text,
// follows it as the companion's message. A failed message that speaks of suicide or self-harm
// gets the crisis paragraph, with its numbers, after the failure's text.
//
// An answer (a reply, a failure, a history) that arrives after the session it was asked in has
// ended is dropped, so nothing of one account's conversation lands in the store once it has been
// signed out.
class ChatViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(Router *router READ router WRITE setRouter NOTIFY routerChanged)

    Q_PROPERTY(bool signedIn READ signedIn NOTIFY signedInChanged)
    Q_PROPERTY(ChatMessageListModel *messages READ messages CONSTANT)
    Q_PROPERTY(bool hasMessages READ hasMessages NOTIFY hasMessagesChanged)
    // A reply is awaited: the list shows the companion typing, and nothing more can be sent.
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    // The message field's text, as typed.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY canSendChanged)

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString clearLabel READ clearLabel CONSTANT)
    Q_PROPERTY(QString welcomeText READ welcomeText CONSTANT)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
    Q_PROPERTY(QString sendLabel READ sendLabel CONSTANT)
    Q_PROPERTY(QString signedOutTitle READ signedOutTitle CONSTANT)
    Q_PROPERTY(QString signedOutMessage READ signedOutMessage CONSTANT)
    Q_PROPERTY(QString signInLabel READ signInLabel CONSTANT)

public:
    // After loading, sending off and an answer, the list scrolls to its end this much later, so
    // the new rows have been laid out.
    static constexpr std::chrono::milliseconds scrollDelay{50};

    explicit ChatViewModel(QObject *parent = nullptr);
    // The stores it works on.
    struct Stores
    {
        ChatStore &chat;
        ApiClient &api;
        AuthStore &auth;
    };
    explicit ChatViewModel(Stores stores, QObject *parent = nullptr);

    void classBegin() override;
    void componentComplete() override { }

    [[nodiscard]] Router *router() const { return m_router; }
    void setRouter(Router *router);

    [[nodiscard]] bool signedIn() const { return m_signedIn; }
    [[nodiscard]] ChatMessageListModel *messages() { return &m_messages; }
    [[nodiscard]] bool hasMessages() const { return !m_messages.messages().isEmpty(); }
    [[nodiscard]] bool sending() const { return m_sending; }
    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString &text);
    [[nodiscard]] bool canSend() const;

    [[nodiscard]] static QString title();
    [[nodiscard]] static QString clearLabel();
    [[nodiscard]] static QString welcomeText();
    [[nodiscard]] static QString placeholder();
    [[nodiscard]] static QString sendLabel();
    [[nodiscard]] static QString signedOutTitle();
    [[nodiscard]] static QString signedOutMessage();
    [[nodiscard]] static QString signInLabel();

    // Sends the typed text, trimmed; nothing while it is empty, while a reply is awaited or
    // while signed out.
    Q_INVOKABLE void send();
    // "清空": empties the conversation at once, then asks the service to forget it.
    Q_INVOKABLE void clear();
    // "去登录".
    Q_INVOKABLE void openSignIn();

Q_SIGNALS:
    void routerChanged();
    void signedInChanged();
    void hasMessagesChanged();
    void sendingChanged();
    void textChanged();
    void canSendChanged();
    // The view scrolls, animated, to the end of the list.
    void scrollToEndRequested();

private:
    void followSession();
    void reloadMessages();
    void setSending(bool sending);
    void requestScroll();
    QCoro::Task<> loadHistory();
    QCoro::Task<> deliver(QString text, quint64 ticket);
    QCoro::Task<> forgetOnService();

    void attach(Stores stores);

    std::optional<Stores> m_stores;
    QPointer<Router> m_router;
    ChatMessageListModel m_messages;
    QTimer m_scrollTimer;
    bool m_signedIn = false;
    bool m_sending = false;
    QString m_text;
    // Tells the send under way from one abandoned by signing out.
    quint64 m_sendTicket = 0;
};
