#pragma once

#include <QString>

// One turn of the conversation with the companion.
struct ChatMessage
{
    QString role; // "user" or "assistant"
    QString content;

    bool operator==(const ChatMessage &) const = default;
};
