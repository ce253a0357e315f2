#pragma once

#include "journal/MoodState.h"

#include <QByteArray>

#include <optional>

// Reading and writing the mood store's envelope. The journal can hold tens of thousands of days,
// so neither direction builds texts per entry: the writer concatenates each entry's stored text,
// and the reader, once simdjson has found the document to be JSON, walks it by position, keeps
// the member order, and lets each entry take a copy of its own compact text. What it does not
// understand (members it does not know, entries of another shape) it keeps as it was written.
namespace MoodStateCodec {

enum class Outcome { Parsed, NoState, OtherVersion, Invalid };

struct Envelope
{
    Outcome outcome = Outcome::Invalid;
    StoredMoodState state; // meaningful when outcome is Parsed
};

// Parses a whole stored text, {"state":{...},"version":0}. The entries share `text`; with at
// least simdjson::SIMDJSON_PADDING bytes of room after its end it is checked in place.
Envelope read(const QByteArray &text);

// The compact state object, appended to `out`.
void appendState(QByteArray &out, const MoodState &state);
// appendState in pieces, for a writer that adds entries of its own: the opening up to the first
// entry, the held entries as members ("key":{...}, comma-separated), and all after the entries.
void appendEntriesOpening(QByteArray &out);
void appendEntryMembers(QByteArray &out, const MoodJournal &journal);
void appendAfterEntries(QByteArray &out, const MoodState &state);

} // namespace MoodStateCodec
