/*
 * Keeps a store's fields as one JSON object that starts as the defaults and has the stored fields
 * laid over it. Typed reads fall back to the defaults when a value has the wrong type, and set
 * commits once for a whole batch of fields.
 */
#include "JsonStore.h"

JsonStore::JsonStore(QString key, KeyValueStorage &storage, OrderedJson defaults, QObject *parent)
    : PersistedStore(std::move(key), storage, parent)
    , m_defaults(std::move(defaults))
    , m_state(m_defaults)
{
    startHydration();
}

void JsonStore::set(std::vector<std::pair<std::string, OrderedJson>> fields)
{
    for (auto &[name, value] : fields)
        m_state[name] = std::move(value);
    commit();
}

const OrderedJson &JsonStore::field(const char *name) const
{
    // A name found in neither m_state nor m_defaults makes at() throw.
    const auto it = m_state.find(name);
    return it != m_state.end() ? *it : m_defaults.at(name);
}

bool JsonStore::boolField(const char *name) const
{
    const OrderedJson &value = field(name);
    return value.is_boolean() ? value.get<bool>() : m_defaults.at(name).get<bool>();
}

int JsonStore::intField(const char *name) const
{
    const OrderedJson &value = field(name);
    // A stored 3.0 is a floating-point value, so it yields the default.
    return value.is_number_integer() ? value.get<int>() : m_defaults.at(name).get<int>();
}

void JsonStore::appendStateJson(QByteArray &out) const
{
    out.append(dumpJson(m_state));
}

PersistedStore::Stored JsonStore::applyStored(const QByteArray &text)
{
    const OrderedJson stored = OrderedJson::parse(text.cbegin(), text.cend(), nullptr, false);
    if (stored.is_discarded())
        return Stored::Unreadable;
    if (!stored.is_object())
        return Stored::NotApplied;
    const auto version = stored.find("version");
    // A missing or non-numeric version does not stop the import of the state.
    if (version != stored.end() && version->is_number() &&
        !versionTakesState(version->get<double>()))
        return Stored::OtherVersion;
    const auto state = stored.find("state");
    if (state == stored.end() || !state->is_object())
        return Stored::NotApplied;
    // Merged only after the checks above have passed: defaults the text lacks survive, and members
    // without a default are kept too.
    for (const auto &[name, value] : state->items())
        m_state[name] = value;
    return Stored::Applied;
}

QByteArray dumpJson(const OrderedJson &value)
{
    // Invalid UTF-8 becomes a replacement character; the strict handler would throw.
    const std::string text = value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}
