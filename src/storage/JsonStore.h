#pragma once

#include "PersistedStore.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

using OrderedJson = nlohmann::ordered_json;

// A persisted store whose state is a small JSON object kept in member order: the defaults give
// the declared fields and their order; stored members the store does not know are kept after
// them and written back. A stored field of another kind than its default (a list where an object
// belongs) is not taken; the stored text is then kept aside before the first write. Typed
// accessors read through, falling back to the default when a value has another type.
class JsonStore : public PersistedStore
{
    Q_OBJECT

public:
    [[nodiscard]] const OrderedJson &state() const { return m_state; }

protected:
    JsonStore(QString key, KeyValueStorage &storage, OrderedJson defaults, QObject *parent);

    // Replaces the named fields whole (a shallow merge), then notifies and writes.
    void set(std::vector<std::pair<std::string, OrderedJson>> fields);

    [[nodiscard]] const OrderedJson &field(const char *name) const;
    [[nodiscard]] bool boolField(const char *name) const;
    [[nodiscard]] int intField(const char *name) const;

    void appendStateJson(QByteArray &out) const override;
    Stored applyStored(const QByteArray &text) override;

private:
    // Whether the stored `value` can stand for the field `name`: of the kind its default is.
    [[nodiscard]] bool takes(const std::string &name, const OrderedJson &value) const;

    OrderedJson m_defaults;
    OrderedJson m_state;
};

// Text conversions between Qt and the JSON library, which holds UTF-8.
inline std::string toJson(const QString &text)
{
    return text.toStdString();
}
// Decodes UTF-8 keeping a leading U+FEFF, which QString::fromUtf8 would drop as a byte-order mark.
QString fromUtf8Text(std::string_view utf8);
inline QString fromJson(const OrderedJson &value)
{
    return value.is_string() ? fromUtf8Text(value.get_ref<const std::string &>()) : QString();
}
// Compact JSON text, characters outside ASCII written as themselves.
QByteArray dumpJson(const OrderedJson &value);
