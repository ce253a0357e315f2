#pragma once

#include <QQuickItem>

// For an item that places its children itself: it asks for a new arrangement (polish) when a
// child comes or goes, changes size or is shown or hidden, and when its own width changes.
namespace ChildArrangement {

enum class Watch { Heights, Sizes };

// From the item's itemChange(): follows an added child, lets a removed one go.
void follow(QQuickItem *layout, QQuickItem::ItemChange change,
            const QQuickItem::ItemChangeData &value, Watch watch);
// From the item's geometryChange().
void followWidth(QQuickItem *layout, const QRectF &newGeometry, const QRectF &oldGeometry);

} // namespace ChildArrangement
