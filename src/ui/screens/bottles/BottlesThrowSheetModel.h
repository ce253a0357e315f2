#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>

#include <optional>

class ApiClient;
class AuthStore;
class DialogQueue;

// The sheet for throwing a bottle of one's own: its text, the counter and "扔出去". Closing it
// any way but by a successful throw keeps the text for the next opening.
class BottlesThrowSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by BottlesViewModel")
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    // The field; it takes at most maxLength characters.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int maxLength READ maxLength CONSTANT)
    // The characters typed followed by "/280".
    Q_PROPERTY(QString counterText READ counterText NOTIFY textChanged)
    Q_PROPERTY(bool throwing READ throwing NOTIFY throwingChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
    Q_PROPERTY(QString throwLabel READ throwLabel CONSTANT)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)

public:
    // The stores it works on.
    struct Stores
    {
        ApiClient &api;
        AuthStore &auth;
    };
    BottlesThrowSheetModel(DialogQueue &dialogs, QObject *parent = nullptr);
    // Once, before any other call.
    void attach(Stores stores);

    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString &text);
    [[nodiscard]] static int maxLength() { return 280; }
    [[nodiscard]] QString counterText() const;
    [[nodiscard]] bool throwing() const { return m_throwing; }
    [[nodiscard]] static QString title();
    [[nodiscard]] static QString placeholder();
    [[nodiscard]] static QString throwLabel();
    [[nodiscard]] static QString cancelLabel();

    void open();
    // "取消", Escape or a press on the dimmed window; the text stays.
    Q_INVOKABLE void close();
    // Throws the trimmed text from the open sheet; a blank text does nothing, and so does a
    // press while throwing.
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void openChanged();
    void textChanged();
    void throwingChanged();

private:
    QCoro::Task<> throwBottle(QString content);
    void setOpen(bool open);

    std::optional<Stores> m_stores;
    DialogQueue &m_dialogs;
    bool m_open = false;
    QString m_text;
    bool m_throwing = false;
};
