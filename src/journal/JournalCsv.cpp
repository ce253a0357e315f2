#include "JournalCsv.h"

#include "MoodStore.h"
#include "TagStore.h"

#include <QHash>

namespace {

constexpr QByteArrayView kLineEnd = "\r\n";
constexpr char16_t kTagSeparator = u'|';
constexpr char16_t kEscape = u'\\';

bool isFormulaStart(QChar c)
{
    switch (c.unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r': return true;
    default: return false;
    }
}

// Apostrophes already in front of such a start get one more, so the reader can take exactly
// one away and give back what was written.
bool startsLikeAFormula(QStringView value)
{
    qsizetype at = 0;
    while (at < value.size() && value[at] == u'\'')
        ++at;
    return at < value.size() && isFormulaStart(value[at]);
}

bool needsQuotes(const QString &value)
{
    for (const QChar c : value) {
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    }
    return false;
}

} // namespace

QString JournalCsv::joinTagNames(const QStringList &names)
{
    QString joined;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0)
            joined.append(kTagSeparator);
        for (const QChar c : names.at(i)) {
            // The escape character is escaped too, or a name ending in it would hide the separator
            // after it. A name `a|b\c` is written `a\|b\\c`.
            if (c == kTagSeparator || c == kEscape)
                joined.append(kEscape);
            joined.append(c);
        }
    }
    return joined;
}

QString JournalCsv::unguarded(QStringView cell)
{
    if (cell.startsWith(u'\'') && startsLikeAFormula(cell.sliced(1)))
        return cell.sliced(1).toString();
    return cell.toString();
}

QByteArrayView JournalCsv::unguarded(QByteArrayView cell)
{
    // Every character that starts a formula is ASCII: the bytes tell it as the text would.
    qsizetype at = 1;
    while (at < cell.size() && cell[at] == '\'')
        ++at;
    if (cell.startsWith('\'') && at < cell.size() && isFormulaStart(QLatin1Char(cell[at])))
        return cell.sliced(1);
    return cell;
}

QStringList JournalCsv::splitTagNames(QStringView joined)
{
    QStringList names;
    QString name;
    const auto take = [&] {
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
        name.clear();
    };
    for (qsizetype i = 0; i < joined.size(); ++i) {
        const QChar c = joined[i];
        if (c == kEscape && i + 1 < joined.size()) {
            name.append(joined[++i]);
        } else if (c == kTagSeparator) {
            take();
        } else {
            name.append(c);
        }
    }
    take();
    return names;
}

QByteArray JournalCsv::textField(const QString &value)
{
    // The apostrophe goes in before the quoting test, so it ends up inside the quotes: `=1,2`
    // becomes `"'=1,2"`.
    QString cell = startsLikeAFormula(value) ? u'\'' + value : value;
    if (!needsQuotes(cell))
        return cell.toUtf8();
    // Doubling comes before the outer quotes are added, or those would be doubled as well.
    cell.replace(u'"', QStringLiteral("\"\""));
    return '"' + cell.toUtf8() + '"';
}

QByteArray JournalCsv::text(const MoodStore &mood, const TagStore &tags)
{
    QHash<QString, QString> names;
    for (const Tag &tag : tags.allTags()) {
        if (!names.contains(tag.id))
            names.insert(tag.id, tag.name); // the first, as byId finds it
    }
    const QString missing = QStringLiteral("标签");

    const QList<MoodEntry> entries = mood.all();
    QByteArray out;
    out.reserve(qsizetype(entries.size()) * 96 + 64);
    out.append("\xEF\xBB\xBF");
    out.append(kHeader);
    out.append(kLineEnd);
    // all() gives the newest first; the table reads forward in time.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        QStringList tagNames;
        for (const QString &id : it->tagIds())
            tagNames.append(names.value(id, missing));
        // A key written by an older version may be anything: it is a cell like the others.
        out.append(textField(it->entryDate()));
        out.append(',');
        out.append(QByteArray::number(it->score()));
        out.append(',');
        out.append(textField(joinTagNames(tagNames)));
        out.append(',');
        out.append(textField(it->note()));
        out.append(kLineEnd);
    }
    return out;
}
