/*
 * Places children in centred rows, wrapping at the item's width, and reports the total height as
 * its implicit height. Spacing, child and width changes only request a polish, and updatePolish()
 * then redoes all rows from the children's current sizes, which it never alters.
 */
#include "CenteredFlow.h"

#include "ChildArrangement.h"
#include "base/AssignIfChanged.h"

#include <algorithm>
#include <span>
#include <vector>

CenteredFlow::CenteredFlow(QQuickItem *parent)
    : QQuickItem(parent)
{ }

void CenteredFlow::setSpacing(qreal spacing)
{
    if (assignIfChanged(this, m_spacing, spacing, &CenteredFlow::spacingChanged))
        polish();
}

void CenteredFlow::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    ChildArrangement::follow(this, change, value, ChildArrangement::Watch::Sizes);
}

void CenteredFlow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    ChildArrangement::followWidth(this, newGeometry, oldGeometry);
}

void CenteredFlow::updatePolish()
{
    std::vector<QQuickItem *> items;
    for (QQuickItem *child : childItems()) {
        if (child->isVisible() && child->width() > 0)
            items.push_back(child);
    }
    // Centres each item vertically within the row's tallest and returns that height, from which
    // the caller finds the next row's top.
    const auto placeRow = [this](std::span<QQuickItem *const> row, qreal rowWidth, qreal y) {
        qreal x = (width() - rowWidth) / 2;
        qreal height = 0;
        for (QQuickItem *item : row)
            height = std::max(height, item->height());
        for (QQuickItem *item : row) {
            item->setPosition({x, y + (height - item->height()) / 2});
            x += item->width() + m_spacing;
        }
        return height;
    };

    qreal y = 0;
    size_t rowStart = 0;
    qreal rowWidth = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const qreal w = items[i]->width();
        // With width 200 and spacing 10, items of 90, 90 and 50 break before the third: 190 fits,
        // 250 does not. The first test lets an item wider than the flow take a row alone instead
        // of closing an empty one.
        if (i > rowStart && rowWidth + m_spacing + w > width()) {
            y +=
                placeRow(std::span(items).subspan(rowStart, i - rowStart), rowWidth, y) + m_spacing;
            rowStart = i;
            rowWidth = 0;
        }
        rowWidth += (i > rowStart ? m_spacing : 0) + w;
    }
    // The last row adds no spacing below it; without items the height stays 0.
    if (rowStart < items.size())
        y += placeRow(std::span(items).subspan(rowStart), rowWidth, y);
    setImplicitHeight(y);
}
