/*
 * Marshals PortalFileFilter to and from D-Bus as a label followed by an array of (kind, pattern)
 * structures. PortalPattern exists only on the wire: the writer makes one for each glob, and the
 * reader unpacks each one and keeps its pattern text. registerDBusTypes() makes these operators
 * known to Qt's D-Bus layer.
 */
#include "PortalFileFilter.h"

#include <QDBusMetaType>

namespace {

// The (us) pair of a pattern: 0 for a glob, 1 for a MIME type.
struct PortalPattern
{
    uint kind = 0;
    QString pattern;
};

QDBusArgument &operator<<(QDBusArgument &argument, const PortalPattern &pattern)
{
    argument.beginStructure();
    argument << pattern.kind << pattern.pattern;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalPattern &pattern)
{
    argument.beginStructure();
    argument >> pattern.kind >> pattern.pattern;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(PortalPattern)

void PortalFileFilter::registerDBusTypes()
{
    // The static initialiser runs the registrations once, however often this is called.
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalPattern>();
        qDBusRegisterMetaType<PortalFileFilter>();
        qDBusRegisterMetaType<QList<PortalFileFilter>>();
        return true;
    }();
    Q_UNUSED(registered);
}

QDBusArgument &operator<<(QDBusArgument &argument, const PortalFileFilter &filter)
{
    argument.beginStructure();
    argument << filter.label;
    // The element type is named so that the array has a signature even when the filter has no
    // globs.
    argument.beginArray(QMetaType::fromType<PortalPattern>());
    for (const QString &glob : filter.globs)
        argument << PortalPattern{0, glob};
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalFileFilter &filter)
{
    // Cleared first, because the loop below appends to the globs.
    filter = {};
    argument.beginStructure();
    argument >> filter.label;
    argument.beginArray();
    while (!argument.atEnd()) {
        PortalPattern pattern;
        argument >> pattern;
        filter.globs.append(pattern.pattern);
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}
