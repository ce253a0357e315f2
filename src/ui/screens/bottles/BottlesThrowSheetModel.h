#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>

#include <optional>

class ApiClient;
class AuthStore;
class DialogQueue;

// The sheet for throwing a bottle of one's own: its text, the counter and "扔出去". Closing it
// any way but by a throw the service takes keeps the text for the next opening. A bottle that
// drifts closes the sheet with the service's words in a notice; one the service holds for review
// keeps the sheet open with those words in full in place of the field, until it is closed.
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
    // What the service said to the bottle just thrown and held; empty otherwise (and once the
    // sheet opens again).
    Q_PROPERTY(QString result READ result NOTIFY resultChanged)
    // The same as styled text, the numbers to call in bold.
    Q_PROPERTY(QString resultStyled READ resultStyled NOTIFY resultChanged)
    Q_PROPERTY(QString doneLabel READ doneLabel CONSTANT)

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
    [[nodiscard]] QString result() const { return m_result; }
    [[nodiscard]] QString resultStyled() const;
    [[nodiscard]] static QString doneLabel();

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
    void resultChanged();

private:
    QCoro::Task<> throwBottle(QString content);
    void setOpen(bool open);
    void setResult(const QString &result);

    std::optional<Stores> m_stores;
    DialogQueue &m_dialogs;
    bool m_open = false;
    QString m_text;
    bool m_throwing = false;
    QString m_result;
};
