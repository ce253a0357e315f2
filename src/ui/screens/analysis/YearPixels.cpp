/*
 * Paints a year of day scores as a grid of rounded squares with the month numbers on the left. The
 * width alone fixes the side of a square, and from that side follow both the position of every
 * square and the item's implicit height. flatten() and paint() share one layout, 31 slots for each
 * month, so a change to the indexing in one has to be made in the other.
 */
#include "YearPixels.h"

#include "base/AssignIfChanged.h"
#include "ui/app/AppFonts.h"
#include "ui/components/JournalFigures.h"
#include "ui/app/Theme.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kMonths = 12;
constexpr int kDays = 31;

} // namespace

YearPixels::YearPixels(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    updateImplicitHeight();
}

void YearPixels::setPixels(const QList<int> &pixels)
{
    if (assignIfChanged(this, m_pixels, pixels, &YearPixels::pixelsChanged))
        update();
}

QList<int> YearPixels::flatten(const MoodStatistics::YearPixels &rows)
{
    using MoodStatistics::PixelState;
    QList<int> values;
    values.reserve(kMonths * kDays);
    // Slots past a month's end are written too, as they hold the later months at their index:
    // February 30th takes slot 1 * 31 + 29 = 60, and March 1st follows at 62.
    for (const auto &row : rows) {
        for (const MoodStatistics::Pixel &pixel : row) {
            switch (pixel.state) {
            case PixelState::Absent: values.append(kAbsent); break;
            case PixelState::Empty: values.append(kNone); break;
            case PixelState::Scored: values.append(pixel.score); break;
            }
        }
    }
    return values;
}

qreal YearPixels::pixelSize() const
{
    // Labels and gaps take 18 + 4 + 30 * 2 = 82, so a width of 392 leaves 310 and a side of 10.
    // Below 82 the room is negative and the side is held at 0.
    const qreal room = width() - kLabelWidth - kLabelGap - (kDays - 1) * kPixelGap;
    return std::max<qreal>(0, room / kDays);
}

QRectF YearPixels::pixelRect(int month, int day) const
{
    const qreal side = pixelSize();
    // With a side of 10, March 5th lies at x = 22 + 4 * 12 = 70 and y = 2 * 13 = 26.
    return {kLabelWidth + kLabelGap + (day - 1) * (side + kPixelGap),
            (month - 1) * (side + kRowGap), side, side};
}

void YearPixels::paint(QPainter *painter)
{
    static const ThemeColors colors;
    const qreal side = pixelSize();
    if (side <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);

    QFont font(appFontFamily());
    font.setPixelSize(10);
    painter->setFont(font);
    for (int month = 1; month <= kMonths; ++month) {
        const qreal top = (month - 1) * (side + kRowGap);
        painter->setPen(colors.textMuted);
        painter->drawText(QRectF(0, top, kLabelWidth, side), Qt::AlignRight | Qt::AlignVCenter,
                          QString::number(month));
        // The label needed a pen; without this reset the squares would get an outline.
        painter->setPen(Qt::NoPen);
        for (int day = 1; day <= kDays; ++day) {
            const qsizetype at = qsizetype(month - 1) * kDays + (day - 1);
            // A list shorter than 372 values counts as absent from its end on, so an unset list
            // paints only the month numbers.
            const int value = at < m_pixels.size() ? m_pixels[at] : kAbsent;
            if (value == kAbsent)
                continue; // keeps its place, so every month's days line up
            painter->setBrush(value == kNone ? colors.line : JournalFigures::moodColor(value));
            painter->drawRoundedRect(pixelRect(month, day), 2, 2);
        }
    }
}

void YearPixels::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Only the width matters. A height that follows the new implicit height comes back here with
    // the same width and ends the round.
    if (newGeometry.width() != oldGeometry.width())
        updateImplicitHeight();
}

void YearPixels::updateImplicitHeight()
{
    setImplicitHeight(kMonths * pixelSize() + (kMonths - 1) * kRowGap);
}
