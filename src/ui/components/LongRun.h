#pragma once

#include "journal/MoodStore.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

// Whether a text holds a run so long without a place to break a line (a pasted link, a key held
// down) that laying it out word by word would stall the window: the search for a word boundary
// across the run grows with the square of its length (300,000 letters: 2.3 s, against 30 ms
// when the line may break anywhere). Such a text wraps anywhere where it is made (AppText), and
// a text beyond what any entry takes is shown cut, which bounds the search wherever it is set.
class LongRun : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Longer than any word a reader would want kept whole.
    static constexpr int kLongestWord = 64;

    explicit LongRun(QObject *parent = nullptr);

    // As many characters as a note takes: a longer one, pulled or loaded, is shown cut.
    static constexpr qsizetype kLongestShown = MoodStore::kMaxNoteLength;

    Q_INVOKABLE static bool in(const QString &text);
    // `text` up to kLongestShown characters, whole ones only, then "…".
    [[nodiscard]] static QString shown(const QString &text);
};
