#pragma once

#include <QQuickItem>
#include <QtQmlIntegration>

// Lays its children out left to right, wrapping to a new row when the next one does not fit,
// and centres every row; its implicit height is that of all rows. Children that are hidden or
// have no width (a Repeater, say) take no place.
class CenteredFlow : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)

public:
    explicit CenteredFlow(QQuickItem *parent = nullptr);

    [[nodiscard]] qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);

Q_SIGNALS:
    void spacingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    qreal m_spacing = 0;
};
