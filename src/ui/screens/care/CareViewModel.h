#pragma once

#include "CareSuggestion.h"

#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QTimer>

// The care screen after a very low day: its words, the three things to try and where to call for
// help, each number a press away from the clipboard. It stores nothing and calls nothing; leaving
// it is the frame's business.
class CareViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString sectionLabel READ sectionLabel CONSTANT)
    Q_PROPERTY(QString doneLabel READ doneLabel CONSTANT)
    // In the order they are shown.
    Q_PROPERTY(QList<CareSuggestion> suggestions READ suggestions CONSTANT)
    Q_PROPERTY(QString hotline READ hotline CONSTANT)
    // The same sentence as styled text, each number a link whose address is the number.
    Q_PROPERTY(QString hotlineLinked READ hotlineLinked CONSTANT)
    Q_PROPERTY(QString copiedLabel READ copiedLabel CONSTANT)
    // The number just copied, for a short while after; empty otherwise.
    Q_PROPERTY(QString copiedNumber READ copiedNumber NOTIFY copiedNumberChanged)

public:
    explicit CareViewModel(QObject *parent = nullptr);

    [[nodiscard]] static QString title();
    [[nodiscard]] static QString message();
    [[nodiscard]] static QString sectionLabel();
    [[nodiscard]] static QString doneLabel();
    [[nodiscard]] static QList<CareSuggestion> suggestions();
    // Where "我好一点了" leads: a fresh tab frame, on today.
    Q_INVOKABLE static QString donePath();

    // How long "已复制" stays after a copy.
    static constexpr int copiedShownMs = 2000;

    [[nodiscard]] static QString hotline();
    [[nodiscard]] static QString hotlineLinked();
    [[nodiscard]] static QStringList hotlineNumbers();
    [[nodiscard]] static QString copiedLabel();
    [[nodiscard]] QString copiedNumber() const { return m_copiedNumber; }
    [[nodiscard]] const QTimer &copiedTimer() const { return m_copiedTimer; }

    // Puts one of the hotline's numbers on the clipboard; anything else is refused.
    Q_INVOKABLE bool copyNumber(const QString &number);

Q_SIGNALS:
    void copiedNumberChanged();

private:
    void setCopiedNumber(const QString &number);

    QString m_copiedNumber;
    QTimer m_copiedTimer;
};
