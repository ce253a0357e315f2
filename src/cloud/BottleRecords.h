#pragma once

#include "storage/JsonStore.h"

#include <QList>
#include <QString>

#include <optional>

// The drift-bottle records as the service sends them. Ids are opaque text (a number the service
// sends is taken as its digits); they go into request paths only through pathSegment().

struct Bottle
{
    QString id;
    QString content;
    int likeCount = 0;

    // Nothing for a value that is not an object (an absent or null `bottle`).
    static std::optional<Bottle> fromJson(const OrderedJson &value);
    bool operator==(const Bottle &) const = default;
};

struct BottleComment
{
    QString id;
    QString content;

    // The records of a `comments` list; anything but an array gives none, non-objects are skipped.
    static QList<BottleComment> listFromJson(const OrderedJson &value);
    bool operator==(const BottleComment &) const = default;
};

struct BottleNotification
{
    QString id;
    QString type; // "like" for a like, anything else for a comment
    QString preview; // the start of the comment

    [[nodiscard]] bool isLike() const { return type == u"like"; }

    static QList<BottleNotification> listFromJson(const OrderedJson &value);
    bool operator==(const BottleNotification &) const = default;
};

// What the service answers to a bottle thrown or a comment posted: its words for the writer, and
// whether the text waits for review instead of showing (`held`) because it speaks of suicide or
// self-harm (`crisis`; a comment's answer leaves it out) or the content filter caught it.
struct PostedAnswer
{
    QString message;
    bool held = false;
    bool crisis = false;

    // Members missing or of another kind count as empty and false; anything but an object (no
    // body) gives an answer that holds nothing.
    static PostedAnswer fromJson(const OrderedJson &value);
    bool operator==(const PostedAnswer &) const = default;
};

// An id member as text: a text as it is, an integer as its digits, anything else empty.
[[nodiscard]] QString bottleIdText(const OrderedJson &value);
