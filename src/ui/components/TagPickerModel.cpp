/*
 * Runs the in-place row that names a new tag and works out the chip sizes. startAdding() opens the
 * row; confirm() and cancel() both leave through close(), which empties the name before it closes
 * the row. A new tag goes out only as the created() signal.
 */
#include "TagPickerModel.h"

#include "base/AssignIfChanged.h"
#include "base/TrimmedText.h"

#include <algorithm>
#include <cmath>

TagPickerModel::TagPickerModel(QObject *parent)
    : QObject(parent)
{
}

QString TagPickerModel::trimmedName(const QString &name)
{
    return trimmedText(name);
}

qreal TagPickerModel::chipWidth(qreal rowWidth, qreal gap)
{
    // 23 % of the row, unless the row is so narrow that four of those and three gaps would not
    // fit; whole pixels, so the four never overflow the row by a rounding error.
    const qreal share = std::min(rowWidth * 0.23, (rowWidth - 3 * gap) / 4);
    // A row narrower than its three gaps gives a negative share, which becomes 0.
    return std::max(0.0, std::floor(share));
}

int TagPickerModel::chipsPerRow(qreal rowWidth, qreal gap)
{
    const qreal chip = chipWidth(rowWidth, gap);
    // The last chip has no gap after it, so one gap is added to the row: 200 wide with gap 8 gives
    // 44-wide chips and 208 / 52 = 4.
    return chip > 0 ? std::max(1, int((rowWidth + gap) / (chip + gap))) : 1;
}

void TagPickerModel::setName(const QString &name)
{
    assignIfChanged(this, m_name, name, &TagPickerModel::nameChanged);
}

void TagPickerModel::startAdding()
{
    if (m_adding)
        return;
    m_adding = true;
    Q_EMIT addingChanged();
}

void TagPickerModel::confirm()
{
    const QString name = trimmedName(m_name);
    if (!name.isEmpty())
        Q_EMIT created(name);
    close();
}

void TagPickerModel::cancel()
{
    close();
}

void TagPickerModel::close()
{
    setName(QString());
    if (m_adding) {
        m_adding = false;
        Q_EMIT addingChanged();
    }
}

QString TagPickerModel::customTagLabel()
{
    return QStringLiteral("自定义标签");
}

QString TagPickerModel::customButtonLabel()
{
    return QStringLiteral("＋ 自定义");
}

QString TagPickerModel::newTagPlaceholder()
{
    return QStringLiteral("新标签名");
}

QString TagPickerModel::addLabel()
{
    return QStringLiteral("添加");
}

QString TagPickerModel::cancelLabel()
{
    return QStringLiteral("取消");
}
