#pragma once

#include "Tag.h"

#include <QList>

// The tags every journal starts with, in the order the picker shows them.
extern const QList<Tag> PRESET_TAGS;
