/*
 * Reads service answers member by member, so a bad field falls back to its default instead of
 * costing the whole record. Each reader checks the outer shape first and then fetches through
 * member(), which covers a missing name. Ids pass through bottleIdText, so bottles, comments and
 * notifications treat them alike.
 */
#include "BottleRecords.h"

#include <algorithm>
#include <climits>

namespace {

const OrderedJson &member(const OrderedJson &object, const char *name)
{
    // Static because a reference to it is returned; a member that is found refers into `object`,
    // which must outlive the result.
    static const OrderedJson none;
    const auto found = object.find(name);
    return found == object.end() ? none : *found;
}

} // namespace

QString bottleIdText(const OrderedJson &value)
{
    if (value.is_string())
        return fromJson(value);
    if (value.is_number_integer())
        return QString::fromStdString(value.dump());
    return {};
}

std::optional<Bottle> Bottle::fromJson(const OrderedJson &value)
{
    if (!value.is_object())
        return std::nullopt;
    Bottle bottle;
    bottle.id = bottleIdText(member(value, "id"));
    bottle.content = ::fromJson(member(value, "content"));
    const OrderedJson &likes = member(value, "likeCount");
    // Clamped before narrowing, since converting a double outside int's range is undefined: -3
    // gives 0, 2.9 gives 2, and 5000000000 gives 2147483646, one below INT_MAX, so adding one more
    // still fits.
    if (likes.is_number_integer())
        bottle.likeCount = int(std::clamp<qint64>(likes.get<qint64>(), 0, INT_MAX - 1));
    else if (likes.is_number())
        bottle.likeCount = int(std::clamp(likes.get<double>(), 0.0, double(INT_MAX - 1)));
    return bottle;
}

QList<BottleComment> BottleComment::listFromJson(const OrderedJson &value)
{
    QList<BottleComment> comments;
    if (!value.is_array())
        return comments;
    for (const OrderedJson &item : value) {
        if (item.is_object())
            comments.append(
                {bottleIdText(member(item, "id")), ::fromJson(member(item, "content"))});
    }
    return comments;
}

QList<BottleNotification> BottleNotification::listFromJson(const OrderedJson &value)
{
    QList<BottleNotification> notifications;
    if (!value.is_array())
        return notifications;
    for (const OrderedJson &item : value) {
        if (item.is_object()) {
            notifications.append({bottleIdText(member(item, "id")),
                                  ::fromJson(member(item, "type")),
                                  ::fromJson(member(item, "preview"))});
        }
    }
    return notifications;
}

PostedAnswer PostedAnswer::fromJson(const OrderedJson &value)
{
    if (!value.is_object())
        return {};
    // The kind is tested before get<bool>(), which throws on anything but a boolean: a `held` of 1
    // reads as false.
    const OrderedJson &held = member(value, "held");
    const OrderedJson &crisis = member(value, "crisis");
    return {::fromJson(member(value, "message")), held.is_boolean() && held.get<bool>(),
            crisis.is_boolean() && crisis.get<bool>()};
}
