#pragma once

#include "HistorySearchListModel.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>

// One column of the search's chart: the mean score of the found days in its stretch of time.
struct HistorySearchBar
{
    Q_GADGET
    QML_VALUE_TYPE(historySearchBar)
    // False: no found day in the stretch, no bar.
    Q_PROPERTY(bool hasValue MEMBER hasValue CONSTANT)
    // The mean score over 10.
    Q_PROPERTY(double fill MEMBER fill CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)

public:
    bool hasValue = false;
    double fill = 0;
    QColor color;

    friend bool operator==(const HistorySearchBar &, const HistorySearchBar &) = default;
};

// Finding a day by what was written: the query, the days it leaves in the history list, and
// their figures — how many, their mean score, and that mean over time, by month when they lie
// within two years, otherwise by year or by spans of years, at most 40 columns.
class HistorySearch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by HistoryViewModel")
    Q_PROPERTY(HistorySearchListModel *rows READ rows CONSTANT)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool active READ isActive NOTIFY resultChanged)
    Q_PROPERTY(int count READ count NOTIFY resultChanged)
    // One decimal; empty when nothing was found.
    Q_PROPERTY(QString mean READ mean NOTIFY resultChanged)
    // What a reader and a screen reader are told of the result.
    Q_PROPERTY(QString summary READ summary NOTIFY resultChanged)
    Q_PROPERTY(QList<HistorySearchBar> bars READ bars NOTIFY resultChanged)
    Q_PROPERTY(QString chartCaption READ chartCaption NOTIFY resultChanged)
    // The first and the last stretch of the chart; the last empty when there is one.
    Q_PROPERTY(QString chartFrom READ chartFrom NOTIFY resultChanged)
    Q_PROPERTY(QString chartTo READ chartTo NOTIFY resultChanged)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
    Q_PROPERTY(QString clearLabel READ clearLabel CONSTANT)

public:
    static constexpr int kMostBars = 40;

    HistorySearch(HistoryListModel &rows, TagStore &tags, QObject *parent = nullptr);

    [[nodiscard]] HistorySearchListModel *rows() { return &m_rows; }
    [[nodiscard]] QString query() const { return m_query; }
    void setQuery(const QString &query);
    [[nodiscard]] bool isActive() const { return m_rows.isFiltering(); }
    [[nodiscard]] int count() const { return m_count; }
    [[nodiscard]] QString mean() const { return m_mean; }
    [[nodiscard]] QString summary() const;
    [[nodiscard]] QList<HistorySearchBar> bars() const { return m_bars; }
    [[nodiscard]] QString chartCaption() const { return m_chartCaption; }
    [[nodiscard]] QString chartFrom() const { return m_chartFrom; }
    [[nodiscard]] QString chartTo() const { return m_chartTo; }
    [[nodiscard]] static QString placeholder();
    [[nodiscard]] static QString clearLabel();

    // Shows every day again.
    Q_INVOKABLE void clear() { setQuery({}); }

Q_SIGNALS:
    void queryChanged();
    void resultChanged();

private:
    void updateResult();

    HistorySearchListModel m_rows;
    QString m_query;
    int m_count = 0;
    QString m_mean;
    QList<HistorySearchBar> m_bars;
    QString m_chartCaption;
    QString m_chartFrom;
    QString m_chartTo;
};
