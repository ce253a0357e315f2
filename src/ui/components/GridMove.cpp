/*
 * Works out focus moves in a grid by index arithmetic, keeping no state. The variant for partly
 * usable grids repeats the plain move until it meets a usable cell, but searches for Home and End
 * itself.
 */
#include "GridMove.h"

GridMove::GridMove(QObject *parent)
    : QObject(parent)
{ }

int GridMove::target(int index, int key, int count, int columns)
{
    if (count <= 0 || columns <= 0 || index < 0 || index >= count)
        return -1;
    int to = -1;
    switch (key) {
    case Qt::Key_Left: to = index - 1; break;
    case Qt::Key_Right: to = index + 1; break;
    case Qt::Key_Up: to = index - columns; break;
    case Qt::Key_Down: to = index + columns; break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = count - 1; break;
    default: return -1;
    }
    // With 6 cells in rows of 3, Down from 4 gives 7, past the end, so -1.
    return to >= 0 && to < count && to != index ? to : -1;
}

int GridMove::targetAmong(int index, int key, const QList<bool> &usable, int columns)
{
    const int count = int(usable.size());
    if (key == Qt::Key_Home || key == Qt::Key_End) {
        const bool forward = key == Qt::Key_Home;
        for (int i = 0; i < count; ++i) {
            const int at = forward ? i : count - 1 - i;
            if (usable[at])
                return at == index ? -1 : at;
        }
        return -1;
    }
    int at = index;
    // Each arrow key keeps stepping one way, so the loop ends at a usable cell or at the grid's
    // edge.
    while ((at = target(at, key, count, columns)) >= 0) {
        if (usable[at])
            return at;
    }
    return -1;
}
