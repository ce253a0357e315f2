#pragma once

#include <QList>

// The font sizes and weights of the texts the window shows as it is first built: the tab bar and
// the today tab before the journal is applied. Font engines belong to the thread that made them,
// so the main thread makes these itself, while the QML loader thread still reads the window's
// types, instead of inside the window's first layout. Texts that appear once the journal is
// applied (today's entry, a streak) make theirs then, on the same thread: making them ahead would
// gain nothing, and cost a start that never shows them.
namespace FirstFrameFonts {

struct Face
{
    int pixelSize;
    int weight;
    friend bool operator==(const Face &, const Face &) = default;
};

[[nodiscard]] QList<Face> faces();

// Makes the engines for faces() in the program's family on the calling thread; needs the font
// database filled.
void prepare();

} // namespace FirstFrameFonts
