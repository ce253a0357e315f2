#pragma once

#include "journal/MoodJournal.h"

#include <QByteArray>

// Reads the entries of a text in exactly the compact form this program writes, straight from
// the bytes: "KEY":{"id":"…","entryDate":"KEY","score":N,…} one after another. Each entry shares
// the text. The grammar it accepts is a strict part of JSON's, except that it leaves checking the
// text's UTF-8 to the caller.
//
// Gives up (returns false) at the first thing of any other form: an escape in a text, spaces,
// members in another order. The caller then reads the entries the general way.
namespace CompactJournalScan {

// `at` is just after the opening brace of the entries object; on success it is just after its
// closing brace.
bool scan(const QByteArray &text, qsizetype &at, MoodJournal &journal);

} // namespace CompactJournalScan
