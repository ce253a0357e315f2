#pragma once

#include "journal/codec/MoodStateCodec.h"

#include <QByteArray>

// The text the mood store keeps for `state`, built here from the codec alone.
inline QByteArray storedEnvelopeOf(const MoodState &state)
{
    QByteArray out = "{\"state\":";
    MoodStateCodec::appendState(out, state);
    return out + ",\"version\":0}";
}
