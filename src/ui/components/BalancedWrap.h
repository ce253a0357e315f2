#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

// Widths at which a centred, wrapping text breaks into lines of about equal length, so a dialog
// never ends a message with one or two characters alone on its last line. It lays the text out as
// a Text item with Text.Wrap does: at word boundaries, and between any two Chinese characters.
class BalancedWrap : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit BalancedWrap(QObject *parent = nullptr);

    // The number of lines `text` takes in `font` when wrapped at `width`.
    [[nodiscard]] static int lineCount(const QString &text, const QFont &font, qreal width);
    // The narrowest width, at most `maximumWidth`, at which `text` takes no more lines than at
    // `maximumWidth`: its lines then share the text evenly. A text of one line keeps its own width.
    Q_INVOKABLE static qreal width(const QString &text, const QFont &font, qreal maximumWidth);
};
