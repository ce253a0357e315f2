#pragma once

#include "PdfReport.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QString>

class Clock;
class MoodJournal;

// One span the report can cover.
struct PdfReportSpan
{
    Q_GADGET
    QML_VALUE_TYPE(pdfReportSpan)
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)

public:
    QString key;
    QString label;
};

// The sheet before the PDF report is saved: the span (the last 30 or 90 days, the last year, or
// two dates picked), whether the notes go in (not unless ticked), and "导出", which hands the
// choice to the profile to ask where to save it.
class PdfReportSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the profile view-model holds the sheet")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString spanLabel READ spanLabel CONSTANT)
    Q_PROPERTY(QList<PdfReportSpan> spans READ spans CONSTANT)
    // One of the spans' keys: "30", "90", "365" or "custom".
    Q_PROPERTY(QString span READ span WRITE setSpan NOTIFY changed)
    // The picked dates, for "custom"; the first never after the last, neither after today.
    Q_PROPERTY(QDateTime customFirst READ customFirst WRITE setCustomFirst NOTIFY changed)
    Q_PROPERTY(QDateTime customLast READ customLast WRITE setCustomLast NOTIFY changed)
    Q_PROPERTY(QDateTime latestDate READ latestDate NOTIFY changed)
    Q_PROPERTY(QString fromLabel READ fromLabel CONSTANT)
    Q_PROPERTY(QString toLabel READ toLabel CONSTANT)
    Q_PROPERTY(bool includeNotes READ includeNotes WRITE setIncludeNotes NOTIFY changed)
    Q_PROPERTY(QString notesLabel READ notesLabel CONSTANT)
    Q_PROPERTY(QString notesHint READ notesHint CONSTANT)
    // "2025年3月18日 – 2025年6月15日 · 记录了 77 天"
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QString confirmLabel READ confirmLabel CONSTANT)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)

public:
    PdfReportSheetModel(const MoodJournal &journal, const Clock &clock, QObject *parent = nullptr);

    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] static QString title();
    [[nodiscard]] static QString spanLabel();
    [[nodiscard]] static QList<PdfReportSpan> spans();
    [[nodiscard]] QString span() const { return m_span; }
    void setSpan(const QString &span);
    [[nodiscard]] QDateTime customFirst() const { return m_customFirst.startOfDay(); }
    void setCustomFirst(const QDateTime &first);
    [[nodiscard]] QDateTime customLast() const { return m_customLast.startOfDay(); }
    void setCustomLast(const QDateTime &last);
    [[nodiscard]] QDateTime latestDate() const;
    [[nodiscard]] static QString fromLabel();
    [[nodiscard]] static QString toLabel();
    [[nodiscard]] bool includeNotes() const { return m_includeNotes; }
    void setIncludeNotes(bool include);
    [[nodiscard]] static QString notesLabel();
    [[nodiscard]] static QString notesHint();
    [[nodiscard]] QString summary() const;
    [[nodiscard]] static QString confirmLabel();
    [[nodiscard]] static QString cancelLabel();

    // The days the report will cover, as chosen now.
    [[nodiscard]] PdfReport::Options options() const;

    // Opens afresh: the last 30 days, no notes.
    void openSheet();
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void changed();
    void confirmed(const PdfReport::Options &options);

private:
    const MoodJournal &m_journal;
    const Clock &m_clock;
    bool m_open = false;
    QString m_span = QStringLiteral("30");
    QDate m_customFirst;
    QDate m_customLast;
    bool m_includeNotes = false;
};
