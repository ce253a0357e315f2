#include "JournalExport.h"

#include "JsonStore.h"
#include "MoodStore.h"
#include "TagStore.h"
#include "shell/Clock.h"

namespace {

OrderedJson entryJson(const MoodEntry &entry)
{
    OrderedJson tagIds = OrderedJson::array();
    for (const QString &id : entry.tagIds())
        tagIds.push_back(toJson(id));
    return {{"id", toJson(entry.id())},
            {"entryDate", toJson(entry.entryDate())},
            {"score", entry.score()},
            {"note", toJson(entry.note())},
            {"tagIds", std::move(tagIds)},
            {"createdAt", toJson(entry.createdAt())},
            {"updatedAt", toJson(entry.updatedAt())}};
}

} // namespace

QByteArray JournalExport::text(const MoodStore &mood, const TagStore &tags, const Clock &clock)
{
    OrderedJson entries = OrderedJson::array();
    for (const MoodEntry &entry : mood.all())
        entries.push_back(entryJson(entry));
    OrderedJson customTags = OrderedJson::array();
    for (const Tag &tag : tags.customTags()) {
        customTags.push_back({{"id", toJson(tag.id)},
                              {"name", toJson(tag.name)},
                              {"category", toJson(tag.category)}});
    }
    const OrderedJson document = {{"app", "Velto"},
                                  {"exportedAt", toJson(clock.isoTimestamp())},
                                  {"entries", std::move(entries)},
                                  {"customTags", std::move(customTags)}};
    // Replacing rather than throwing: a note with a broken character still exports.
    const std::string dumped = document.dump(2, ' ', false, OrderedJson::error_handler_t::replace);
    return QByteArray(dumped.data(), qsizetype(dumped.size()));
}
