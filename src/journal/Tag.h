#pragma once

#include <QString>

#include <optional>

// A label an entry can carry: one of the presets or one the user made. Custom tags leave
// isPreset unset, and their stored form has no such member.
struct Tag
{
    QString id;
    QString name;
    QString category;
    std::optional<bool> isPreset;

    bool operator==(const Tag &) const = default;
};
