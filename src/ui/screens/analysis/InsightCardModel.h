#pragma once

#include "ui/app/Router.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QPointer>
#include <QQmlEngine>
#include <QTimeZone>

#include <optional>

class InsightStore;
class ApiClient;
class AuthStore;
class Clock;
class MoodStore;
class TagStore;
struct Insight;

// The insight card on top of the analysis tab, for the period and span shown there. It asks the
// service only when the user presses its button and keeps the answer in InsightStore under the
// span the request was made for, even if the span has been switched meanwhile.
//
// The busy flag and the error text belong to the card, not to a period: the tab keeps one card
// and changes its period, so both stay on view across a switch until the request ends or the
// next one starts. While busy the card offers no button, so it runs one request at a time.
//
// A result that arrives after its account has signed out is dropped: signing out empties the
// store, and nothing of that account may land in it afterwards.
//
// Signed out, the card can write the built-in summary on this machine instead, from the journal
// and with nothing sent; it is kept in the store as any insight.
class InsightCardModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(Router *router READ router WRITE setRouter NOTIFY routerChanged)
    // "week", "month" or "year"; anything else is ignored.
    Q_PROPERTY(QString period READ period WRITE setPeriod NOTIFY changed)
    // The day the shown span stands for ("2025-03-31"; for a week its last day); empty or a day
    // from today on is the current span.
    Q_PROPERTY(QString shownDate READ shownDate WRITE setShownDate NOTIFY changed)

    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The text of the last request's failure; empty when it succeeded or none has run.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    // "本周洞察", "本月洞察" or "年度洞察"; "当周洞察" or "当月洞察" for a span gone by.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool hasInsight READ hasInsight NOTIFY changed)
    // "AI 生成" or "本地总结"; empty when nothing is stored for the period.
    Q_PROPERTY(QString badge READ badge NOTIFY changed)
    Q_PROPERTY(QString insightText READ insightText NOTIFY changed)
    // "6月15日 09:30 · 本周 · 5 天记录"
    Q_PROPERTY(QString metaLine READ metaLine NOTIFY changed)
    Q_PROPERTY(QString signedOutHint READ signedOutHint CONSTANT)
    Q_PROPERTY(QString signInLabel READ signInLabel CONSTANT)
    Q_PROPERTY(QString busyHint READ busyHint CONSTANT)
    Q_PROPERTY(QString promptHint READ promptHint CONSTANT)
    Q_PROPERTY(QString generateLabel READ generateLabel CONSTANT)
    Q_PROPERTY(QString regenerateLabel READ regenerateLabel CONSTANT)
    Q_PROPERTY(QString localSummaryLabel READ localSummaryLabel CONSTANT)

public:
    // The body on show, decided in this order.
    enum State { SignedOut, Busy, Stored, Prompt };
    Q_ENUM(State)

    explicit InsightCardModel(QObject *parent = nullptr);
    // The stores it works on.
    struct Stores
    {
        InsightStore &insights;
        ApiClient &api;
        AuthStore &auth;
        const Clock &clock;
        const MoodStore &mood;
        const TagStore &tags;
    };
    explicit InsightCardModel(Stores stores, QObject *parent = nullptr);

    void classBegin() override;
    void componentComplete() override { }

    [[nodiscard]] Router *router() const { return m_router; }
    void setRouter(Router *router);
    [[nodiscard]] QString period() const { return m_period; }
    void setPeriod(const QString &period);
    [[nodiscard]] QString shownDate() const { return m_shownDate; }
    void setShownDate(const QString &date);

    [[nodiscard]] State state() const { return m_view.state; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QString errorMessage() const { return m_error; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] bool hasInsight() const { return !m_view.badge.isEmpty(); }
    [[nodiscard]] QString badge() const { return m_view.badge; }
    [[nodiscard]] QString insightText() const { return m_view.insightText; }
    [[nodiscard]] QString metaLine() const { return m_view.metaLine; }
    [[nodiscard]] static QString signedOutHint();
    [[nodiscard]] static QString signInLabel();
    [[nodiscard]] static QString busyHint();
    [[nodiscard]] static QString promptHint();
    [[nodiscard]] static QString generateLabel();
    [[nodiscard]] static QString regenerateLabel();
    [[nodiscard]] static QString localSummaryLabel();

    // "生成洞察": one request for the period on show; nothing while signed out or while a
    // request is running.
    Q_INVOKABLE void generate();
    // "重新生成": a new request, or signed out a new summary written here.
    Q_INVOKABLE void regenerate();
    // "在本机总结": the built-in summary of the period on show, written here; signed out only.
    Q_INVOKABLE void summariseLocally();
    // "登录解锁": the sign-in screen.
    Q_INVOKABLE void openSignIn();

    // When the insight was made, in `zone` ("M月D日 HH:mm"), its period label and its number of
    // recorded days, joined by " · ". A part the record lacks is left out.
    [[nodiscard]] static QString metaLineOf(const Insight &insight, const QTimeZone &zone);

Q_SIGNALS:
    void routerChanged();
    // Any of the card's properties but the router.
    void changed();

private:
    struct View
    {
        State state = SignedOut;
        QString badge;
        QString insightText;
        QString metaLine;

        friend bool operator==(const View &, const View &) = default;
    };

    // Works out the view anew; notifies when it changed, or always with `changedAnyway`.
    void refresh(bool changedAnyway = false);
    void followSession();
    QCoro::Task<> request(QString period, QDate shown, bool current);
    // The shown day, never after today, and whether its span is the current one.
    [[nodiscard]] QDate shownDay() const;
    [[nodiscard]] bool isCurrent() const;
    [[nodiscard]] QDate spanFirst() const;

    void attach(Stores stores);

    std::optional<Stores> m_stores;
    QPointer<Router> m_router;
    QString m_period = QStringLiteral("month");
    QString m_shownDate;
    bool m_busy = false;
    QString m_error;
    bool m_signedIn = false;
    View m_view;
};
