#pragma once

#include "AnalysisTagDifferences.h"

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>

#include <optional>

class MoodStore;
class TagStore;
class Clock;

// The screen behind the analysis card "和心情有关的事": every compared tag of the period its path
// names ("/tag-differences?period=week", with "&date=2025-03-31" for a span gone by; a date after
// today reads as today), following the stores while it is open.
class TagDifferencesViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(AnalysisTagDifferences *figures READ figures CONSTANT)
    Q_PROPERTY(QString backLabel READ backLabel CONSTANT)
    Q_PROPERTY(QString emptyHint READ emptyHint CONSTANT)

public:
    explicit TagDifferencesViewModel(QObject *parent = nullptr);
    struct Stores
    {
        MoodStore &mood;
        TagStore &tags;
        const Clock &clock;
    };
    explicit TagDifferencesViewModel(Stores stores, QObject *parent = nullptr);

    void classBegin() override;
    void componentComplete() override { }

    [[nodiscard]] QString path() const { return m_path; }
    void setPath(const QString &path);
    [[nodiscard]] AnalysisTagDifferences *figures() { return &m_figures; }
    [[nodiscard]] static QString backLabel();
    [[nodiscard]] static QString emptyHint();

Q_SIGNALS:
    void pathChanged();

private:
    void attach(Stores stores);
    void recompute();

    std::optional<Stores> m_stores;
    QString m_path;
    QString m_period = QStringLiteral("month");
    QDate m_shown; // invalid: today
    AnalysisTagDifferences m_figures;
};
