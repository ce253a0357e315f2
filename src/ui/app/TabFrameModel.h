#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QStringList>

// The state of one tab frame: the selected tab, which tabs have been created (each is created
// the first time it is selected and then kept), and whether titles sit beside the icons.
class TabFrameModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentIndex READ currentIndex WRITE select NOTIFY currentIndexChanged FINAL)
    Q_PROPERTY(QList<bool> created READ created NOTIFY currentIndexChanged FINAL)
    Q_PROPERTY(QStringList titles READ titles CONSTANT FINAL)
    Q_PROPERTY(QStringList routes READ routes CONSTANT FINAL)

public:
    explicit TabFrameModel(QObject *parent = nullptr);

    [[nodiscard]] int currentIndex() const { return m_current; }
    [[nodiscard]] QList<bool> created() const { return m_created; }
    [[nodiscard]] QStringList titles() const;
    [[nodiscard]] QStringList routes() const;

    Q_INVOKABLE void select(int index);
    // The glyph of a tab's icon, filled when selected.
    Q_INVOKABLE QString glyph(int index, bool selected) const;
    // Titles sit beside the icons on a wide window, or one wider than high.
    Q_INVOKABLE bool titlesBeside(double width, double height) const;

Q_SIGNALS:
    void currentIndexChanged();

private:
    int m_current = 0;
    QList<bool> m_created;
};
