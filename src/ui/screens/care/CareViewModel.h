#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

// The care screen after a very low day: its words and the three things to try. It stores nothing
// and calls nothing; leaving it is the frame's business.
class CareViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString sectionLabel READ sectionLabel CONSTANT)
    Q_PROPERTY(QString doneLabel READ doneLabel CONSTANT)
    // Each an object with icon, title and desc, in the order they are shown.
    Q_PROPERTY(QVariantList suggestions READ suggestions CONSTANT)

public:
    explicit CareViewModel(QObject *parent = nullptr);

    [[nodiscard]] static QString title();
    [[nodiscard]] static QString message();
    [[nodiscard]] static QString sectionLabel();
    [[nodiscard]] static QString doneLabel();
    [[nodiscard]] static QVariantList suggestions();
    // Where "我好一点了" leads: a fresh tab frame, on today.
    Q_INVOKABLE static QString donePath();
};
