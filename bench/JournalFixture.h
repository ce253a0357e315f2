#pragma once

#include "journal/MoodState.h"

#include <QByteArray>
#include <QDate>

// A journal of `days` consecutive days ending at `lastDay`, with notes of everyday length, some
// in Chinese, and a few tags each; the same journal on every run.
MoodState makeJournal(int days, QDate lastDay);

// The stored envelope of that journal.
QByteArray makeEnvelope(int days, QDate lastDay);
