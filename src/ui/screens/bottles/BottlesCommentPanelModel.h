#pragma once

#include "BottlesCommentListModel.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>

#include <optional>

class ApiClient;
class AuthStore;
class DialogQueue;

// The comment panel under the bottle on show: its list, the field and "发送", and a notice for a
// comment held for review. The list and the notice belong to one bottle: both are emptied when
// another bottle comes, and an answer about a bottle that is no longer on show is dropped, so one
// bottle's comments never appear under another.
class BottlesCommentPanelModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by BottlesViewModel")
    // Open and a bottle held: the panel is on show.
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(BottlesCommentListModel *list READ list CONSTANT)
    // The field; it takes at most maxLength characters.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int maxLength READ maxLength CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
    Q_PROPERTY(QString sendLabel READ sendLabel CONSTANT)
    // What the service said to the last comment posted about this bottle when it holds it for
    // review, in full (with the numbers to call when it speaks of self-harm); empty otherwise.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    // The same as styled text, the numbers to call in bold.
    Q_PROPERTY(QString noticeStyled READ noticeStyled NOTIFY noticeChanged)

public:
    // The stores it works on.
    struct Stores
    {
        ApiClient &api;
        AuthStore &auth;
    };
    BottlesCommentPanelModel(DialogQueue &dialogs, QObject *parent = nullptr);
    // Once, before any other call.
    void attach(Stores stores);

    [[nodiscard]] bool shown() const { return m_open && m_bottleId.has_value(); }
    [[nodiscard]] BottlesCommentListModel *list() { return &m_list; }
    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString &text);
    [[nodiscard]] static int maxLength() { return 280; }
    [[nodiscard]] static QString title();
    [[nodiscard]] static QString emptyText();
    [[nodiscard]] static QString placeholder();
    [[nodiscard]] static QString sendLabel();
    [[nodiscard]] QString notice() const { return m_notice; }
    [[nodiscard]] QString noticeStyled() const;

    // The bottle on show changed (none: no bottle held); `serial` tells held bottles apart.
    void setBottle(std::optional<QString> bottleId, quint64 serial);
    // Opens the panel for the bottle on show and loads its comments; until they arrive the list
    // loaded before stays.
    void open();
    void close();
    // Posts the trimmed text about the bottle on show, then reloads the list; a blank text does
    // nothing, and so does a press while a post is on its way. A comment the service holds is
    // not in the list: the notice says why.
    Q_INVOKABLE void send();

Q_SIGNALS:
    void shownChanged();
    void textChanged();
    void noticeChanged();

private:
    QCoro::Task<> load(QString bottleId, quint64 serial);
    QCoro::Task<> post(QString bottleId, quint64 serial, QString content);
    void setNotice(const QString &notice);

    std::optional<Stores> m_stores;
    DialogQueue &m_dialogs;
    BottlesCommentListModel m_list;
    bool m_open = false;
    std::optional<QString> m_bottleId;
    quint64 m_serial = 0;
    QString m_text;
    QString m_notice;
    bool m_posting = false;
};
