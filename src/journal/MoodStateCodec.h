#pragma once

#include "MoodState.h"

#include <QByteArray>

#include <optional>

// Reading and writing the mood store's envelope. The journal can hold tens of thousands of days,
// so both directions stream: the writer concatenates each entry's stored text, the reader walks
// the document once with simdjson and keeps the member order.
namespace MoodStateCodec {

enum class Outcome { Parsed, NoState, OtherVersion, Invalid };

struct Envelope
{
    Outcome outcome = Outcome::Invalid;
    StoredMoodState state; // meaningful when outcome is Parsed
};

// Parses a whole stored text, {"state":{...},"version":0}.
Envelope read(QByteArrayView text);

// The compact state object, appended to `out`.
void appendState(QByteArray &out, const MoodState &state);
QByteArray writeState(const MoodState &state);

} // namespace MoodStateCodec
