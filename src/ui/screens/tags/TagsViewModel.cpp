/*
 * Keeps the name being typed and a copy of the custom tags, and passes additions and deletions on
 * to the tag store. Neither confirm() nor the delete dialog touches the copy: the store's changed
 * signal brings the new list back through readTags(). attach() has to run before any of them,
 * since they reach the store through m_stores.
 */
#include "TagsViewModel.h"

#include "base/AssignIfChanged.h"
#include "ui/components/TagPickerModel.h"
#include "journal/PresetTags.h"
#include "journal/TagStore.h"
#include "ui/app/StoreAccess.h"

TagsViewModel::TagsViewModel(QObject *parent)
    : QObject(parent)
{ }

TagsViewModel::TagsViewModel(Stores stores, QObject *parent)
    : TagsViewModel(parent)
{
    attach(stores);
}

void TagsViewModel::classBegin()
{
    const StoreAccess &access = StoreAccess::of(this);
    attach({access.tags()});
}

void TagsViewModel::attach(Stores stores)
{
    // Must precede readTags(), which dereferences m_stores; a struct holding a reference can be
    // emplaced but not assigned.
    m_stores.emplace(stores);
    readTags();
    connect(&m_stores->tags, &TagStore::changed, this, &TagsViewModel::readTags);
}

void TagsViewModel::setName(const QString &name)
{
    // The input refuses a ninth character; a name set any other way is held to the same.
    assignIfChanged(this, m_name, name.left(maxNameLength()), &TagsViewModel::nameChanged);
}

int TagsViewModel::maxNameLength()
{
    return TagPickerModel::nameLimit;
}

QString TagsViewModel::customTitle() const
{
    return u"我的标签（" + QString::number(m_customTags.size()) + u"）";
}

QStringList TagsViewModel::presetNames()
{
    QStringList names;
    for (const Tag &tag : PRESET_TAGS)
        names.append(tag.name);
    return names;
}

QString TagsViewModel::presetTitle()
{
    return u"预置标签（" + QString::number(PRESET_TAGS.size()) + u"）";
}

QString TagsViewModel::title()
{
    return QStringLiteral("标签管理");
}

QString TagsViewModel::newTitle()
{
    return QStringLiteral("新建标签");
}

QString TagsViewModel::placeholder()
{
    // The 8 is written into the text rather than taken from maxNameLength(), so a new limit means
    // editing it here too.
    return QStringLiteral("标签名（≤8 字）");
}

QString TagsViewModel::addLabel()
{
    return QStringLiteral("添加");
}

QString TagsViewModel::emptyHint()
{
    return QStringLiteral("还没有自定义标签，在上面新建一个吧");
}

QString TagsViewModel::deleteTitle(const QString &name)
{
    return u"删除标签「" + name + u"」？";
}

QString TagsViewModel::deleteMessage()
{
    return QStringLiteral("已有记录里的此标签不受影响。");
}

QString TagsViewModel::deleteLabel()
{
    return QStringLiteral("删除");
}

void TagsViewModel::confirm()
{
    // setName() has already cut the name, so leading blanks count toward the limit: three spaces
    // and eight letters leave five letters here.
    const QString trimmed = TagPickerModel::trimmedName(m_name);
    if (trimmed.isEmpty())
        return;
    m_stores->tags.addTag(trimmed);
    // Goes through setName() so that nameChanged tells the bound input to empty.
    setName({});
}

void TagsViewModel::requestDelete(const QString &id)
{
    // Only custom tags are searched, so an id that is not among them opens no dialog.
    for (const TagRow &tag : std::as_const(m_customTags)) {
        if (tag.id == id) {
            // The callback copies id, since the reference passed in may be gone by the time the
            // user answers.
            m_dialogs.confirm(deleteTitle(tag.name), deleteMessage(), deleteLabel(),
                              [this, id] { m_stores->tags.removeTag(id); });
            return;
        }
    }
}

void TagsViewModel::readTags()
{
    QList<TagRow> tags;
    for (const Tag &tag : m_stores->tags.customTags())
        tags.append({tag.id, tag.name});
    // An unchanged list sends no signal, which spares the bound views a needless rebuild.
    if (tags == m_customTags)
        return;
    m_customTags = std::move(tags);
    Q_EMIT customTagsChanged();
}

QString TagsViewModel::backLabel()
{
    return QStringLiteral("返回");
}

QString TagsViewModel::removeLabel(const QString &name)
{
    return QStringLiteral("删除") + name;
}
