#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// Qt 6.4 keeps a character in the first family that has it, even when an emoji presentation
// selector (U+FE0F) follows: "☀️" then draws as the CJK face's black sun. Rich text can name
// the colour family for just those sequences.
class EmojiText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // `text` as rich text, its white space and line breaks kept, each character followed by
    // U+FE0F in the colour emoji family; plain escaped text when there is no such family.
    [[nodiscard]] Q_INVOKABLE static QString markup(const QString &text);
};
