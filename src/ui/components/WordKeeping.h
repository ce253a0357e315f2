#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

// Chinese has no spaces, so a text item may break its lines between any two characters, even in
// the middle of a word ("重/新登录"). keep() joins the characters of each word, as ICU's
// dictionary finds the words, with U+2060 WORD JOINER, which a line never breaks at and no one
// sees; the lines then break between words only. Screen readers take the text as written.
class WordKeeping : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr char16_t kJoiner = u'\u2060';

    explicit WordKeeping(QObject *parent = nullptr);

    Q_INVOKABLE static QString keep(const QString &text);
    // Where a line may break in `text` by the words alone: the positions (in UTF-16 units)
    // between two words, as ICU's word boundaries give them.
    [[nodiscard]] static QList<int> wordBoundaries(const QString &text);
};
