#include "FirstFrameFonts.h"

#include "ui/app/AppFonts.h"
#include "ui/app/Theme.h"

#include <QFont>
#include <QFontMetricsF>

namespace FirstFrameFonts {

QList<Face> faces()
{
    const ThemeFontSize size;
    return {
        {size.title, 800},    // greeting and the week's figures
        {size.subtitle, 800}, // the brand
        {size.subtitle, 700}, // the week's title, the empty card's title
        {size.body, 700},     // the drift bottles
        {size.body, 400},     // date, question, the card's button
        {size.caption, 400},  // captions and hints
        {11, 400},            // the tab bar's titles
    };
}

void prepare()
{
    const QString family = appFontFamily();
    for (const Face &face : faces()) {
        QFont font(family);
        font.setPixelSize(face.pixelSize);
        font.setWeight(QFont::Weight(face.weight));
        // A measure loads the engine into this thread's font cache, where the texts find it.
        [[maybe_unused]] const qreal height = QFontMetricsF(font).height();
    }
}

} // namespace FirstFrameFonts
