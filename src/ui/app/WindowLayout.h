#pragma once

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantMap>

// How the window arranges itself for its size: a phone-sized window keeps one column over the
// tab bar; from a desktop width on, the tabs move to a rail at the left, cards stand in two
// columns, the stack screens become centred dialogs over the tabs and sheets keep their natural
// width. The frame binds the window's size; screens read the rest.
class WindowLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY changed FINAL)
    Q_PROPERTY(qreal windowHeight READ windowHeight WRITE setWindowHeight NOTIFY changed FINAL)
    Q_PROPERTY(bool wide READ wide NOTIFY changed FINAL)
    // Cards side by side: 2 on a wide window, else 1.
    Q_PROPERTY(int cardColumns READ cardColumns NOTIFY changed FINAL)
    Q_PROPERTY(int railWidth READ railWidth CONSTANT FINAL)
    // The width of each tab's screen, in tab order, centred in the space beside the rail (or
    // over the tab bar).
    Q_PROPERTY(QList<qreal> tabWidths READ tabWidths NOTIFY changed FINAL)
    // The stack routes shown as centred dialogs over the tabs; none on a narrow window.
    Q_PROPERTY(QStringList dialogRoutes READ dialogRoutes NOTIFY changed FINAL)
    // The width of each stack route's screen: a dialog's natural width, else the window's.
    Q_PROPERTY(QVariantMap stackWidths READ stackWidths NOTIFY changed FINAL)
    Q_PROPERTY(qreal dialogHeight READ dialogHeight NOTIFY changed FINAL)
    // A sheet's width: the whole window on a phone, its natural width on a wide window.
    Q_PROPERTY(qreal sheetWidth READ sheetWidth NOTIFY changed FINAL)
    // The longest comfortable line: text columns stop growing here.
    Q_PROPERTY(int readableWidth READ readableWidth CONSTANT FINAL)

public:
    static constexpr qreal wideFrom = 900;

    explicit WindowLayout(QObject *parent = nullptr);

    [[nodiscard]] qreal windowWidth() const { return m_width; }
    void setWindowWidth(qreal width);
    [[nodiscard]] qreal windowHeight() const { return m_height; }
    void setWindowHeight(qreal height);
    [[nodiscard]] bool wide() const { return m_width >= wideFrom; }
    [[nodiscard]] int cardColumns() const { return wide() ? 2 : 1; }
    [[nodiscard]] static int railWidth();
    [[nodiscard]] QList<qreal> tabWidths() const;
    [[nodiscard]] QStringList dialogRoutes() const;
    [[nodiscard]] QVariantMap stackWidths() const;
    [[nodiscard]] qreal dialogHeight() const;
    [[nodiscard]] qreal sheetWidth() const;
    [[nodiscard]] static int readableWidth();

    // The screen drawn beneath the top one of a stack of `routes`: when the top is one of the
    // `dialogRoutes`, the highest screen under it that is not; else -1, only the top is drawn.
    Q_INVOKABLE static int backdropIndex(const QStringList &routes,
                                         const QStringList &dialogRoutes);

Q_SIGNALS:
    void changed();

private:
    qreal m_width = 0;
    qreal m_height = 0;
};
