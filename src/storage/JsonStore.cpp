/*
 * Keeps a store's state as one JSON object that starts as a copy of the defaults and has the
 * stored fields laid over it. The base class hands the stored text to applyStored(), whose result
 * tells it whether to announce the state and whether the old text needs a copy before the next
 * write. Changes go through set(), which makes sure the stored text is in before it commits.
 * Readers check the type of a value and fall back to the default.
 */
#include "JsonStore.h"

#include "storage/json/JsonParse.h"

#include <QStringDecoder>

#include <climits>
#include <cmath>
#include <unordered_map>

JsonStore::JsonStore(QString key, KeyValueStorage &storage, OrderedJson defaults, QObject *parent)
    : PersistedStore(std::move(key), storage, parent)
    , m_defaults(std::move(defaults))
    , m_state(m_defaults)
{
    startHydration();
}

void JsonStore::set(std::vector<std::pair<std::string, OrderedJson>> fields)
{
    // Stored fields must be in before the change. Otherwise commit() would give up the load, and
    // the defaults would replace every stored field not named here.
    applyStoredNow();
    for (auto &[name, value] : fields)
        m_state[name] = std::move(value);
    commit();
}

const OrderedJson &JsonStore::field(const char *name) const
{
    // A name in neither object makes at() throw, so callers may ask only for declared fields.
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
    if (value.is_number_integer())
        return value.get<int>();
    // A count written as 7.0 is still 7.
    if (value.is_number_float()) {
        // The range check comes before the cast, which is undefined for a double that does not
        // fit: 7.5 and 3e9 both give the default.
        const double number = value.get<double>();
        if (std::trunc(number) == number && std::abs(number) <= INT_MAX)
            return int(number);
    }
    return m_defaults.at(name).get<int>();
}

void JsonStore::appendStateJson(QByteArray &out) const
{
    out.append(dumpJson(m_state));
}

// Leaves m_state untouched until the text has passed every check on its outer shape; a missing or
// non-numeric version is let through. With defaults {a: 1, b: []}, a stored state {a: 5, b: {}, c:
// 2} sets a to 5, keeps b as the empty list, appends c and returns AppliedInPart.
PersistedStore::Stored JsonStore::applyStored(const QByteArray &text)
{
    OrderedJson stored = parseJson(text);
    if (stored.is_discarded())
        return Stored::Unreadable;
    if (!stored.is_object())
        return Stored::NotApplied;
    const auto version = stored.find("version");
    if (version != stored.end() && version->is_number() &&
        !versionTakesState(version->get<double>()))
        return Stored::OtherVersion;
    const auto state = stored.find("state");
    if (state == stored.end() || !state->is_object())
        return Stored::NotApplied;
    // The state's own lookup scans every member: with many unknown members that was quadratic.
    // Only the fields held before are looked up: the reader gave each stored name once, so a
    // stored name that is not among them is new.
    auto &fields = m_state.get_ref<OrderedJson::object_t &>();
    auto &storedFields = state->get_ref<OrderedJson::object_t &>();
    std::unordered_map<std::string, size_t> placeOf;
    for (size_t i = 0; i < fields.size(); ++i)
        placeOf.emplace((fields.cbegin() + std::ptrdiff_t(i))->first, i);
    fields.reserve(fields.size() + storedFields.size());
    bool whole = true;
    for (auto &[name, value] : storedFields) {
        if (!takes(name, value)) {
            whole = false;
            continue;
        }
        if (const auto it = placeOf.find(name); it != placeOf.end())
            (fields.begin() + std::ptrdiff_t(it->second))->second = std::move(value);
        else
            fields.emplace_back(name, std::move(value));
    }
    return whole ? Stored::Applied : Stored::AppliedInPart;
}

bool JsonStore::takes(const std::string &name, const OrderedJson &value) const
{
    const auto declared = m_defaults.find(name);
    // A field whose default is null takes any value; unknown members are kept as they are.
    if (declared == m_defaults.end() || declared->is_null())
        return true;
    // The library has separate types for signed, unsigned and floating numbers, so comparing types
    // would refuse a stored 7.0 for a default of 1.
    if (declared->is_number())
        return value.is_number();
    return declared->type() == value.type();
}

QString fromUtf8Text(std::string_view utf8)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
}

QByteArray dumpJson(const OrderedJson &value)
{
    // Invalid UTF-8 is written as U+FFFD; the library's default handler would throw and stop the
    // save.
    const std::string text = value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}
