/*
 * Queues dialogs and offers the front one for display, so that one is on show at a time. enqueue()
 * announces a dialog only if nothing is waiting before it; choose() removes the answered one,
 * announces the next and then runs the answer's action.
 */
#include "BottleDialogs.h"

#include <QVariantMap>

namespace {

QVariantMap button(const QString &text, const char16_t *role)
{
    return {{QStringLiteral("text"), text}, {QStringLiteral("role"), QString::fromUtf16(role)}};
}

} // namespace

BottleDialogs::BottleDialogs(QObject *parent)
    : QObject(parent)
{ }

QString BottleDialogs::closeLabel()
{
    return QStringLiteral("好");
}

void BottleDialogs::notify(const QString &title, const QString &message)
{
    // The cancel role lets Escape close a notice as its button does.
    enqueue({title, message, {button(closeLabel(), u"cancel")}, {}});
}

void BottleDialogs::confirm(const QString &title, const QString &message,
                            const QString &confirmText, std::function<void()> onConfirm)
{
    enqueue({title,
             message,
             {button(QStringLiteral("取消"), u"cancel"), button(confirmText, u"destructive")},
             [onConfirm = std::move(onConfirm)](int index) {
                 // Follows the order of the list above: 0 is cancel, 1 is confirm. Reordering the
                 // buttons means changing this number.
                 if (index == 1)
                     onConfirm();
             }});
}

void BottleDialogs::enqueue(Dialog dialog)
{
    m_queue.push_back(std::move(dialog));
    if (m_queue.size() == 1) {
        Q_EMIT changed();
        Q_EMIT requested();
    }
}

QString BottleDialogs::title() const
{
    return m_queue.empty() ? QString() : m_queue.front().title;
}

QString BottleDialogs::message() const
{
    return m_queue.empty() ? QString() : m_queue.front().message;
}

QVariantList BottleDialogs::buttons() const
{
    return m_queue.empty() ? QVariantList() : m_queue.front().buttons;
}

void BottleDialogs::choose(int index)
{
    if (m_queue.empty())
        return;
    // Taken out before the pop, which destroys the dialog that holds it.
    const Action action = std::move(m_queue.front().action);
    m_queue.pop_front();
    // Sent before requested(), so the texts already belong to the next dialog when it is asked
    // for.
    Q_EMIT changed();
    if (!m_queue.empty())
        Q_EMIT requested();
    // Runs last, with the queue settled, so an action may itself open a dialog: it is announced at
    // once if the queue is empty and waits its turn otherwise. Notices have no action.
    if (action)
        action(index);
}
