#pragma once

#include <QQuickItem>
#include <QtQmlIntegration>

// Cards in `columns` columns of equal width, each card going under the shortest column so far
// (the leftmost of equal ones), `spacing` apart both ways. With one column it stacks its
// children as a Column does. It sets its children's widths; its implicit height is that of the
// tallest column. Hidden children take no place.
class CardColumns : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)

public:
    explicit CardColumns(QQuickItem *parent = nullptr);

    [[nodiscard]] int columns() const { return m_columns; }
    void setColumns(int columns);
    [[nodiscard]] qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);
    // Places the children now; the window does it before each frame where something changed.
    void arrange();

Q_SIGNALS:
    void columnsChanged();
    void spacingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    int m_columns = 1;
    qreal m_spacing = 0;
};
