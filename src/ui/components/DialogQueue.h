#pragma once

#include "DialogButton.h"

#include <QObject>
#include <QQmlEngine>

#include <deque>
#include <functional>

// A screen's dialogs, shown one at a time in the order they were asked for: a second request
// waits until the first is answered. The screen opens its AppDialog on requested() and hands the
// chosen button back through choose(); the dialog's action runs then, after it has closed.
class DialogQueue : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen's view-model")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QList<DialogButton> buttons READ buttons NOTIFY changed)
    Q_PROPERTY(bool showing READ showing NOTIFY changed)

public:
    enum class Role { Plain, Cancel, Destructive };
    // Runs with the index of the chosen button.
    using Action = std::function<void(int index)>;

    explicit DialogQueue(QObject *parent = nullptr);

    [[nodiscard]] static DialogButton button(const QString &text, Role role = Role::Plain);

    // A dialog with these buttons; `action` hears which was chosen.
    void show(const QString &title, const QString &message, const QList<DialogButton> &buttons,
              Action action = {});
    // A notice with its one button, "好", which closes it as Escape does.
    void notify(const QString &title, const QString &message);
    // "取消" first, then the confirming button; `onConfirm` runs only for the latter.
    void confirm(const QString &title, const QString &message, const QString &confirmText,
                 std::function<void()> onConfirm, Role confirmRole = Role::Destructive);

    // When set, a request that looks the same as one shown or waiting is dropped, so a repeated
    // failure does not stack up notices.
    void setDropsRepeats(bool drops) { m_dropsRepeats = drops; }

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString message() const;
    [[nodiscard]] QList<DialogButton> buttons() const;
    [[nodiscard]] bool showing() const { return !m_queue.empty(); }

    // The button at `index` of the dialog on show was chosen; the next dialog, if any, follows.
    Q_INVOKABLE void choose(int index);

Q_SIGNALS:
    void changed();
    // A dialog is waiting to be opened.
    void requested();

private:
    struct Dialog
    {
        QString title;
        QString message;
        QList<DialogButton> buttons;
        Action action;
    };

    std::deque<Dialog> m_queue;
    bool m_dropsRepeats = false;
};
