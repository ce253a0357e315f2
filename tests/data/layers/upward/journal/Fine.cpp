#include "journal/MoodStore.h"
#include "storage/FileStorage.h"
#include "base/Clock.h"
#include <QString>
#include "qcoro/Task.h"
