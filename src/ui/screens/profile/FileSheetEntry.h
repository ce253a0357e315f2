#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// One row of the file sheet's list: a subfolder to step into, or a file to pick.
struct FileSheetEntry
{
    Q_GADGET
    QML_VALUE_TYPE(fileSheetEntry)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(bool folder MEMBER folder CONSTANT)

public:
    QString name;
    bool folder = false;

    friend bool operator==(const FileSheetEntry &, const FileSheetEntry &) = default;
};
