/*
 * Holds the requested dialogs in a deque whose front is the one on show; title(), message() and
 * buttons() read that front and give empty values when there is none. show() appends and signals
 * only when nothing was showing before. choose() removes the front, announces the next dialog and
 * then runs the answered one's action.
 */
#include "DialogQueue.h"

#include <algorithm>

DialogQueue::DialogQueue(QObject *parent)
    : QObject(parent)
{ }

DialogButton DialogQueue::button(const QString &text, Role role)
{
    QString name;
    if (role == Role::Cancel)
        name = QStringLiteral("cancel");
    else if (role == Role::Destructive)
        name = QStringLiteral("destructive");
    return {text, name};
}

void DialogQueue::show(const QString &title, const QString &message,
                       const QList<DialogButton> &buttons, Action action)
{
    // The action takes no part in the comparison, so a dropped request's callback never runs, even
    // if it differs from the waiting one's.
    if (m_dropsRepeats && std::ranges::any_of(m_queue, [&](const Dialog &waiting) {
            return waiting.title == title && waiting.message == message &&
                   waiting.buttons == buttons;
        }))
        return;
    m_queue.push_back({title, message, buttons, std::move(action)});
    if (m_queue.size() == 1) {
        Q_EMIT changed();
        Q_EMIT requested();
    }
}

void DialogQueue::notify(const QString &title, const QString &message)
{
    show(title, message, {button(QStringLiteral("好"), Role::Cancel)});
}

void DialogQueue::confirm(const QString &title, const QString &message, const QString &confirmText,
                          std::function<void()> onConfirm, Role confirmRole)
{
    show(title, message,
         {button(QStringLiteral("取消"), Role::Cancel), button(confirmText, confirmRole)},
         [onConfirm = std::move(onConfirm)](int index) {
             // Index 1 is the confirming button, because the list above puts "取消" at 0.
             if (index == 1 && onConfirm)
                 onConfirm();
         });
}

QString DialogQueue::title() const
{
    return m_queue.empty() ? QString() : m_queue.front().title;
}

QString DialogQueue::message() const
{
    return m_queue.empty() ? QString() : m_queue.front().message;
}

QList<DialogButton> DialogQueue::buttons() const
{
    return m_queue.empty() ? QList<DialogButton>() : m_queue.front().buttons;
}

void DialogQueue::choose(int index)
{
    if (m_queue.empty())
        return;
    // Moved out first, since pop_front() destroys the dialog that owns it. It runs last, so a
    // dialog it asks for queues behind those already waiting.
    const Action action = std::move(m_queue.front().action);
    m_queue.pop_front();
    Q_EMIT changed();
    if (!m_queue.empty())
        Q_EMIT requested();
    if (action)
        action(index);
}
