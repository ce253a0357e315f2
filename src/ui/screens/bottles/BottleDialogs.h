#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

#include <deque>
#include <functional>

// The drift-bottle screen's dialogs, shown one at a time in the order they were asked for. The
// screen opens its AppDialog on requested() and hands the chosen button back through choose();
// the dialog's action runs then, after it has closed.
class BottleDialogs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by BottlesViewModel")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // Each { text, role } as AppDialog takes them.
    Q_PROPERTY(QVariantList buttons READ buttons NOTIFY changed)
    Q_PROPERTY(bool showing READ showing NOTIFY changed)

public:
    // Runs with the index of the chosen button.
    using Action = std::function<void(int index)>;

    explicit BottleDialogs(QObject *parent = nullptr);

    // A notice with its one button, which closes it.
    void notify(const QString &title, const QString &message);
    // "取消" (the cancel button) and a destructive button; `onConfirm` runs only for the latter.
    void confirm(const QString &title, const QString &message, const QString &confirmText,
                 std::function<void()> onConfirm);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString message() const;
    [[nodiscard]] QVariantList buttons() const;
    [[nodiscard]] bool showing() const { return !m_queue.empty(); }

    // The button at `index` of the dialog on show was chosen; the next dialog, if any, follows.
    Q_INVOKABLE void choose(int index);

    static QString closeLabel();

Q_SIGNALS:
    void changed();
    // A dialog is waiting to be opened.
    void requested();

private:
    struct Dialog
    {
        QString title;
        QString message;
        QVariantList buttons;
        Action action;
    };
    void enqueue(Dialog dialog);

    std::deque<Dialog> m_queue;
};
