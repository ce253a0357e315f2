#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Icons drawn ahead of their first request, off the main thread, so the window's first build
// takes them ready instead of decoding their SVGs itself. Each drawn icon is handed out once:
// after that the provider draws it afresh, as for any other request.
namespace IconPrerender {

// Draws "<glyph>/<colour>" at `size` into the store; safe from any thread.
void prepare(const QString &id, QSize size);

// The icon drawn for exactly this id and size, taken out of the store, or a null image.
[[nodiscard]] QImage take(const QString &id, QSize size);

// The drawing the provider does: a null image for an unknown glyph or colour.
[[nodiscard]] QImage render(const QString &id, QSize size);

} // namespace IconPrerender
