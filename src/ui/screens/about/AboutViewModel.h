#pragma once

#include <QObject>
#include <QQmlEngine>

// The about screen: the product, its slogan, its version and the privacy pledge.
class AboutViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString productName READ productName CONSTANT)
    Q_PROPERTY(QString slogan READ slogan CONSTANT)
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)
    Q_PROPERTY(QString pledge READ pledge CONSTANT)
    Q_PROPERTY(QString backLabel READ backLabel CONSTANT)

public:
    explicit AboutViewModel(QObject *parent = nullptr);

    [[nodiscard]] static QString backLabel();

    [[nodiscard]] static QString title();
    [[nodiscard]] static QString productName();
    [[nodiscard]] static QString slogan();
    // "Velto v" and the application's version.
    [[nodiscard]] static QString versionLine();
    [[nodiscard]] static QString pledge();
};
