#pragma once

#include "storage/JsonStore.h"
#include "Tag.h"

#include <QList>

#include <optional>

class Clock;
class RandomSource;

// The tags the user made, persisted under "velto-tags", and the lookup over presets and custom
// tags together.
class TagStore final : public JsonStore
{
    Q_OBJECT

public:
    TagStore(KeyValueStorage &storage, const Clock &clock, RandomSource &random,
             QObject *parent = nullptr);

    // In the order they were made.
    [[nodiscard]] QList<Tag> customTags() const;
    // Takes the name as typed: a tag may share its name with a preset or another custom tag.
    Tag addTag(const QString &name);
    // The tags addTag would make of each name in turn, in one change. A tag keeps the id of the
    // same place in `ids` (a restore) when that is a custom tag's id no tag here has.
    QList<Tag> addTags(const QStringList &names, const QStringList &ids = {});
    // Presets cannot be removed; their ids, like unknown ones, leave the list as it is.
    void removeTag(const QString &id);
    // The presets in their order, then the custom tags.
    [[nodiscard]] QList<Tag> allTags() const;
    [[nodiscard]] std::optional<Tag> byId(const QString &id) const;

private:
    // The stored list as it is, so members this program does not read survive a write.
    [[nodiscard]] OrderedJson storedTags() const;

    const Clock &m_clock;
    RandomSource &m_random;
};
