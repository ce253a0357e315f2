#pragma once

#include <QList>

// The font sizes and weights of the texts a start can show in its first frame: the tab bar and
// the today tab, before and after today's entry. Font engines belong to the thread that made
// them, so the main thread makes these itself, while the QML loader thread still reads the
// window's types, instead of inside the window's first layout.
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
