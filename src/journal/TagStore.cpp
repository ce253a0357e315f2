/*
 * Keeps the user's tags as a raw JSON list in the store's state and answers look-ups over the
 * presets and that list together. Nothing is cached in parsed form: readers convert the list to
 * Tag values on each call, while the changing operations edit a copy of the JSON and hand the
 * whole list back through set(). Elements that are not objects are skipped by readers yet stay in
 * the list through additions and removals.
 */
#include "TagStore.h"

#include <QSet>
#include <algorithm>

#include "PresetTags.h"
#include "storage/StorageKeys.h"
#include "base/Ids.h"

namespace {

Tag tagFromJson(const OrderedJson &object)
{
    // `object` must be a JSON object. A missing member reaches fromJson as a null value.
    const auto text = [&object](const char *name) {
        return fromJson(object.value(name, OrderedJson()));
    };
    Tag tag{text("id"), text("name"), text("category"), std::nullopt};
    const auto isPreset = object.find("isPreset");
    if (isPreset != object.end() && isPreset->is_boolean())
        tag.isPreset = isPreset->get<bool>();
    return tag;
}

} // namespace

TagStore::TagStore(KeyValueStorage &storage, const Clock &clock, RandomSource &random,
                   QObject *parent)
    : JsonStore(StorageKeys::tags, storage, {{"customTags", OrderedJson::array()}}, parent)
    , m_clock(clock)
    , m_random(random)
{ }

OrderedJson TagStore::storedTags() const
{
    const OrderedJson &tags = field("customTags");
    // A stored value that is not a list reads as an empty one, and the next change then replaces
    // it.
    return tags.is_array() ? tags : OrderedJson::array();
}

QList<Tag> TagStore::customTags() const
{
    QList<Tag> tags;
    for (const OrderedJson &tag : storedTags()) {
        if (tag.is_object())
            tags.append(tagFromJson(tag));
    }
    return tags;
}

Tag TagStore::addTag(const QString &name)
{
    Tag tag{Ids::customTagId(m_clock, m_random), name, QStringLiteral("自定义"), std::nullopt};
    OrderedJson tags = storedTags();
    tags.push_back(
        {{"id", toJson(tag.id)}, {"name", toJson(tag.name)}, {"category", toJson(tag.category)}});
    set({{"customTags", std::move(tags)}});
    return tag;
}

QList<Tag> TagStore::addTags(const QStringList &names, const QStringList &ids)
{
    QList<Tag> added;
    if (names.isEmpty())
        return added;
    QSet<QString> taken;
    for (const Tag &tag : allTags())
        taken.insert(tag.id);
    // Letters are limited to ASCII because isLetterOrNumber() alone accepts those of any script:
    // "c_ab-1" can pass, "c_é" and "c_a.b" cannot.
    const auto isFree = [&taken](const QString &id) {
        return id.startsWith(u"c_") && id.size() <= 64 && !taken.contains(id) &&
               std::all_of(id.cbegin(), id.cend(), [](QChar c) {
                   return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_' || c == u'-');
               });
    };
    OrderedJson tags = storedTags();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString &name = names.at(i);
        // Past the end of `ids` this is an empty text, which fails the prefix test, so the name
        // gets a new id.
        const QString wanted = ids.value(i);
        Tag tag{isFree(wanted) ? wanted : Ids::customTagId(m_clock, m_random), name,
                QStringLiteral("自定义"), std::nullopt};
        // Recorded at once, so an id listed twice in `ids` is used for its first name only.
        taken.insert(tag.id);
        tags.push_back({{"id", toJson(tag.id)},
                        {"name", toJson(tag.name)},
                        {"category", toJson(tag.category)}});
        added.append(std::move(tag));
    }
    set({{"customTags", std::move(tags)}});
    return added;
}

void TagStore::removeTag(const QString &id)
{
    const std::string wanted = toJson(id);
    OrderedJson kept = OrderedJson::array();
    for (const OrderedJson &tag : storedTags()) {
        // Compared as JSON values: an element without an id, or with one that is not a string, is
        // kept.
        if (!tag.is_object() || tag.value("id", OrderedJson()) != wanted)
            kept.push_back(tag);
    }
    set({{"customTags", std::move(kept)}});
}

QList<Tag> TagStore::allTags() const
{
    return PRESET_TAGS + customTags();
}

std::optional<Tag> TagStore::byId(const QString &id) const
{
    // Presets come first in the list, so a preset wins over a custom tag with the same id.
    for (const Tag &tag : allTags()) {
        if (tag.id == id)
            return tag;
    }
    return std::nullopt;
}
