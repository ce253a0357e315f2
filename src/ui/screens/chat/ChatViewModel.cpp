#include "ChatViewModel.h"

#include "base/AssignIfChanged.h"
#include "base/TrimmedText.h"
#include "cloud/ApiClient.h"
#include "cloud/AuthStore.h"
#include "cloud/ChatCalls.h"
#include "cloud/ChatStore.h"
#include "insights/CrisisCheck.h"
#include "ui/app/StoreAccess.h"

namespace {

// The account a call was made for: the answer is applied only while it is still signed in.
struct Session
{
    // Copies the address when the call starts, because the store may hold another one by the time
    // the answer arrives.
    explicit Session(const AuthStore &auth)
        : auth(&auth)
        , email(auth.email())
    { }

    [[nodiscard]] bool stillCurrent() const
    {
        return auth && auth->isAuthed() && auth->email() == email;
    }

    QPointer<const AuthStore> auth;
    QString email;
};

} // namespace

ChatViewModel::ChatViewModel(QObject *parent)
    : QObject(parent)
{ }

ChatViewModel::ChatViewModel(Stores stores, QObject *parent)
    : ChatViewModel(parent)
{
    attach(stores);
}

void ChatViewModel::classBegin()
{
    const StoreAccess &access = StoreAccess::of(this);
    attach({access.chat(), access.api(), access.auth()});
}

void ChatViewModel::attach(Stores stores)
{
    // Stores holds references and cannot be assigned, so it is built in place.
    m_stores.emplace(stores);
    m_scrollTimer.setSingleShot(true);
    m_scrollTimer.setInterval(scrollDelay);
    connect(&m_scrollTimer, &QTimer::timeout, this, &ChatViewModel::scrollToEndRequested);
    connect(&m_stores->chat, &ChatStore::changed, this, &ChatViewModel::reloadMessages);
    connect(&m_stores->auth, &AuthStore::changed, this, &ChatViewModel::followSession);
    // The local copy is listed first, so it is already on show while followSession loads the
    // history.
    reloadMessages();
    followSession();
}

void ChatViewModel::setRouter(Router *router)
{
    assignIfChanged(this, m_router, router, &ChatViewModel::routerChanged);
}

void ChatViewModel::setText(const QString &text)
{
    if (text == m_text)
        return;
    // Taken before the text changes, to tell whether sending became possible or impossible. Going
    // from empty to two spaces emits textChanged alone, since the trimmed text is still empty.
    const bool could = canSend();
    m_text = text;
    Q_EMIT textChanged();
    if (canSend() != could)
        Q_EMIT canSendChanged();
}

bool ChatViewModel::canSend() const
{
    return m_signedIn && !m_sending && !trimmedText(m_text).isEmpty();
}

QString ChatViewModel::title()
{
    return QStringLiteral("倾诉");
}

QString ChatViewModel::clearLabel()
{
    return QStringLiteral("清空");
}

QString ChatViewModel::welcomeText()
{
    return QStringLiteral("我在这儿。\n今天有什么想说的吗？\n开心的、难过的，都可以。");
}

QString ChatViewModel::placeholder()
{
    return QStringLiteral("说点什么…");
}

QString ChatViewModel::sendLabel()
{
    return QStringLiteral("发送");
}

QString ChatViewModel::signedOutTitle()
{
    return QStringLiteral("登录后，找个人说说话");
}

QString ChatViewModel::signedOutMessage()
{
    return QStringLiteral("AI 陪伴需要登录使用，对话会跟随你的账号云端保存。");
}

QString ChatViewModel::signInLabel()
{
    return QStringLiteral("去登录");
}

void ChatViewModel::followSession()
{
    const bool signedIn = m_stores->auth.isAuthed();
    if (signedIn == m_signedIn)
        return; // a renewed token changes nothing here
    const bool could = canSend();
    m_signedIn = signedIn;
    // m_signedIn is already false here, so setSending sees canSend false before and after and
    // stays quiet; the comparison with could below reports the change once.
    if (!signedIn) {
        // The store was emptied by signing out; what was typed and awaited goes with it.
        ++m_sendTicket;
        m_text.clear();
        Q_EMIT textChanged();
        setSending(false);
    }
    Q_EMIT signedInChanged();
    if (canSend() != could)
        Q_EMIT canSendChanged();
    if (signedIn)
        loadHistory();
}

void ChatViewModel::reloadMessages()
{
    const bool had = hasMessages();
    m_messages.setMessages(m_stores->chat.messages());
    if (hasMessages() != had)
        Q_EMIT hasMessagesChanged();
}

void ChatViewModel::setSending(bool sending)
{
    if (sending == m_sending)
        return;
    const bool could = canSend();
    m_sending = sending;
    Q_EMIT sendingChanged();
    if (canSend() != could)
        Q_EMIT canSendChanged();
}

void ChatViewModel::requestScroll()
{
    // A further request within the delay restarts the timer, so a quick run of changes ends in one
    // scroll.
    m_scrollTimer.start();
}

void ChatViewModel::send()
{
    if (!canSend())
        return;
    // Must be read before setText empties the field.
    const QString text = trimmedText(m_text);
    m_stores->chat.add({QStringLiteral("user"), text});
    setText({});
    setSending(true);
    requestScroll();
    // The first send carries ticket 1. Signing out raises the counter to 2, so the answer to
    // ticket 1 no longer touches the sending state, which may by then belong to a newer send.
    deliver(text, ++m_sendTicket);
}

QCoro::Task<> ChatViewModel::deliver(QString text, quint64 ticket)
{
    QPointer<ChatViewModel> self(this);
    QPointer<ChatStore> chat(&m_stores->chat);
    const Session session(m_stores->auth);
    // Read before it goes: when the service cannot answer, the program gives the numbers itself.
    const bool crisis = speaksOfSelfHarm(text);
    const ChatCalls::Reply reply =
        co_await ChatCalls::sendChat(m_stores->api, m_stores->auth, std::move(text));
    // The answer belongs to the conversation even when the tab has gone meanwhile.
    if (chat && session.stillCurrent()) {
        QString shown = reply.text;
        if (reply.failure) {
            shown = errorMessage(reply.failure);
            if (crisis)
                shown = withCrisisResources(shown);
        }
        chat->add({QStringLiteral("assistant"), shown});
    }
    if (!self || ticket != m_sendTicket)
        co_return;
    setSending(false);
    requestScroll();
}

QCoro::Task<> ChatViewModel::loadHistory()
{
    QPointer<ChatViewModel> self(this);
    QPointer<ChatStore> chat(&m_stores->chat);
    const Session session(m_stores->auth);
    const quint64 additions = m_stores->chat.additions();
    ChatCalls::History history = co_await ChatCalls::fetchHistory(m_stores->api, m_stores->auth);
    // A failure leaves the local copy as it is, and shows nothing. So does a history read
    // before a message was sent meanwhile: it would take that message off the screen.
    if (history.failure || !chat || !session.stillCurrent() || chat->additions() != additions)
        co_return;
    chat->setMessages(std::move(history.messages));
    if (self)
        requestScroll();
}

void ChatViewModel::clear()
{
    if (!m_signedIn)
        return;
    // Emptied without waiting for the service, so the list clears even when the call is slow or
    // fails.
    m_stores->chat.clear();
    forgetOnService();
}

// Uses no member after the wait, so it needs no guard for an object destroyed meanwhile.
QCoro::Task<> ChatViewModel::forgetOnService()
{
    // A failure is not shown: the service keeps the conversation, and the next loading brings
    // it back.
    co_await ChatCalls::clearHistory(m_stores->api, m_stores->auth);
}

void ChatViewModel::openSignIn()
{
    if (m_router)
        m_router->push(QStringLiteral("/auth"));
}
