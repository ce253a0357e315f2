/*
 * Stacks child items into equal-width columns and reports the tallest as its implicit height.
 * Changes to properties, children or width only request a polish; the window then calls
 * updatePolish(), which runs arrange(), so several changes before a frame cost one pass.
 */
#include "CardColumns.h"

#include "ChildArrangement.h"
#include "base/AssignIfChanged.h"

#include <algorithm>
#include <cmath>
#include <vector>

CardColumns::CardColumns(QQuickItem *parent)
    : QQuickItem(parent)
{ }

void CardColumns::setColumns(int columns)
{
    // Clamping to at least 1 keeps arrange() from dividing by zero or searching an empty
    // `bottoms`.
    if (assignIfChanged(this, m_columns, std::max(1, columns), &CardColumns::columnsChanged))
        polish();
}

void CardColumns::setSpacing(qreal spacing)
{
    if (assignIfChanged(this, m_spacing, spacing, &CardColumns::spacingChanged))
        polish();
}

void CardColumns::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // The cards' widths are this item's to set; only their heights move the columns.
    ChildArrangement::follow(this, change, value, ChildArrangement::Watch::Heights);
}

void CardColumns::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    ChildArrangement::followWidth(this, newGeometry, oldGeometry);
}

void CardColumns::updatePolish()
{
    arrange();
}

void CardColumns::arrange()
{
    // Whole pixels, so two columns and the gap never outgrow the width.
    const qreal cardWidth =
        m_columns == 1 ? width() : std::floor((width() - (m_columns - 1) * m_spacing) / m_columns);
    std::vector<qreal> bottoms(size_t(m_columns), 0);
    std::vector<bool> used(size_t(m_columns), false);
    for (QQuickItem *child : childItems()) {
        // A Repeater is itself a child item; placed, it would mark a column used and add a stray
        // gap.
        if (!child->isVisible() || child->inherits("QQuickRepeater"))
            continue;
        const auto shortest = size_t(std::min_element(bottoms.begin(), bottoms.end()) -
                                     bottoms.begin());
        // Set before height() is read below, since a card's height may depend on its width.
        child->setWidth(cardWidth);
        const qreal y = bottoms[shortest] + (used[shortest] ? m_spacing : 0);
        child->setPosition({qreal(shortest) * (cardWidth + m_spacing), y});
        bottoms[shortest] = y + child->height();
        used[shortest] = true;
    }
    setImplicitHeight(*std::max_element(bottoms.begin(), bottoms.end()));
}
