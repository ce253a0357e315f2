/*
 * Turns child and width changes into polish requests, so a layout rearranges once before the next
 * frame rather than inside each change.
 */
#include "ChildArrangement.h"

namespace ChildArrangement {

void follow(QQuickItem *layout, QQuickItem::ItemChange change,
            const QQuickItem::ItemChangeData &value, Watch watch)
{
    if (change == QQuickItem::ItemChildAddedChange) {
        QQuickItem *child = value.item;
        // A layout that sets its children's widths passes Heights, or its own pass would request
        // another.
        if (watch == Watch::Sizes)
            QObject::connect(child, &QQuickItem::widthChanged, layout, &QQuickItem::polish);
        QObject::connect(child, &QQuickItem::heightChanged, layout, &QQuickItem::polish);
        QObject::connect(child, &QQuickItem::visibleChanged, layout, &QQuickItem::polish);
        layout->polish();
    } else if (change == QQuickItem::ItemChildRemovedChange) {
        // Drops every connection from child to layout, so adding the child again cannot double
        // them.
        QObject::disconnect(value.item, nullptr, layout, nullptr);
        layout->polish();
    }
}

void followWidth(QQuickItem *layout, const QRectF &newGeometry, const QRectF &oldGeometry)
{
    // Height changes are ignored, since a layout's own implicit height can cause them.
    if (newGeometry.width() != oldGeometry.width())
        layout->polish();
}

} // namespace ChildArrangement
