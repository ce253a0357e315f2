#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>

// The address of an icon of the "icon" image provider: the glyph and its colour as hex digits
// without '#' (RRGGBB, or AARRGGBB when not opaque), made in C++ so the binding that asks for it
// is compiled ahead of time.
class IconSource : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Empty for no glyph, so the image shows nothing.
    Q_INVOKABLE static QString of(const QString &glyph, const QColor &colour);
    // The same without the provider's scheme: the id the provider is asked for.
    [[nodiscard]] static QString idOf(const QString &glyph, const QColor &colour);
};
