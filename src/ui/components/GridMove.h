#pragma once

#include <QObject>
#include <QtQmlIntegration>

// Where an arrow key leads in a grid of `count` cells laid out `columns` to a row, row by row:
// Left and Right to the cell before or after (across the end of a row), Up and Down a row apart,
// Home and End to the first and last cell. The tag chips and the PIN pad's keys move by it.
class GridMove : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit GridMove(QObject *parent = nullptr);

    // The cell the key leads to from `index`; -1 for a key that is no move, or a move off the
    // grid, which stays where it is.
    Q_INVOKABLE static int target(int index, int key, int count, int columns);
    // The same over cells some of which cannot take the focus (`usable` false): a move goes on
    // past them in its direction, Home and End stop at the first and last usable cell.
    Q_INVOKABLE static int targetAmong(int index, int key, const QList<bool> &usable, int columns);
};
