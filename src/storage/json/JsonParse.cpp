#include "JsonParse.h"

#include <simdjson.h>
#include <string_view>
#include <unordered_map>

namespace {

// Past this many members an object looks its keys up in a hash index instead of scanning.
constexpr size_t kScannedMembers = 8;

// Builds an object member by member in one pass. The library's own object finds a key by
// scanning every member, so a large object took time quadratic in its size. A repeated key keeps
// its first place and takes the last value, as in OrderedJson::parse.
class ObjectBuilder
{
public:
    explicit ObjectBuilder(OrderedJson &object)
        : m_members(&object.get_ref<OrderedJson::object_t &>())
    { }

    // The place of `key`'s value: the member's own when the key came before, else a new member.
    OrderedJson &slot(std::string key)
    {
        if (const auto found = find(key))
            return (m_members->begin() + std::ptrdiff_t(*found))->second;
        m_members->emplace_back(std::move(key), OrderedJson());
        if (!m_index.empty()) {
            if (m_members->capacity() == m_indexedCapacity)
                m_index.emplace(m_members->back().first, m_members->size() - 1);
            else
                reindex(); // the members moved, and short keys live inside them
        }
        return m_members->back().second;
    }

private:
    std::optional<size_t> find(const std::string &key)
    {
        if (m_members->size() <= kScannedMembers) {
            for (size_t i = 0; i < m_members->size(); ++i) {
                if (member(i).first == key)
                    return i;
            }
            return std::nullopt;
        }
        if (m_index.empty())
            reindex();
        const auto it = m_index.find(key);
        return it != m_index.end() ? std::optional<size_t>(it->second) : std::nullopt;
    }

    // The index holds views of the members' own keys, so building it copies no text; they stay
    // valid until the member list grows past its capacity.
    void reindex()
    {
        m_index.clear();
        m_index.reserve(m_members->capacity());
        for (size_t i = 0; i < m_members->size(); ++i)
            m_index.emplace(member(i).first, i);
        m_indexedCapacity = m_members->capacity();
    }

    // By place: the object's own operator[] takes a key.
    const OrderedJson::object_t::value_type &member(size_t i) const
    {
        return *(m_members->cbegin() + std::ptrdiff_t(i));
    }

    OrderedJson::object_t *m_members;
    std::unordered_map<std::string_view, size_t> m_index;
    size_t m_indexedCapacity = 0;
};

// The element as T, whose type the caller has checked.
template <typename T> T as(simdjson::dom::element element)
{
    T value{};
    return element.get(value) == simdjson::SUCCESS ? value : T{};
}

// Recursive, but only as deep as the parser let the text nest.
OrderedJson toOrdered(simdjson::dom::element element)
{
    using simdjson::dom::element_type;
    switch (element.type()) {
    case element_type::ARRAY: {
        const auto array = as<simdjson::dom::array>(element);
        OrderedJson list = OrderedJson::array();
        auto &items = list.get_ref<OrderedJson::array_t &>();
        items.reserve(array.size());
        for (const simdjson::dom::element item : array)
            items.push_back(toOrdered(item));
        return list;
    }
    case element_type::OBJECT: {
        const auto members = as<simdjson::dom::object>(element);
        OrderedJson object = OrderedJson::object();
        object.get_ref<OrderedJson::object_t &>().reserve(members.size());
        ObjectBuilder builder(object);
        for (const simdjson::dom::key_value_pair member : members)
            builder.slot(std::string(member.key)) = toOrdered(member.value);
        return object;
    }
    case element_type::STRING: return std::string(as<std::string_view>(element));
    case element_type::INT64: {
        // OrderedJson::parse keeps integers without a sign as unsigned. (Only -0 differs: the
        // same 0, kept as unsigned here.)
        const auto value = as<int64_t>(element);
        return value >= 0 ? OrderedJson(uint64_t(value)) : OrderedJson(value);
    }
    case element_type::UINT64: return as<uint64_t>(element);
    case element_type::DOUBLE: return as<double>(element);
    case element_type::BOOL: return as<bool>(element);
    case element_type::NULL_VALUE: return nullptr;
    }
    return nullptr;
}

// The library's event parser, building the same value as toOrdered without recursion; it stops
// at the first container nested past the bound.
class OrderedBuilder final : public nlohmann::json_sax<OrderedJson>
{
public:
    OrderedJson take() { return std::move(m_root); }

    bool null() override { return put(nullptr); }
    bool boolean(bool value) override { return put(value); }
    bool number_integer(number_integer_t value) override { return put(value); }
    bool number_unsigned(number_unsigned_t value) override { return put(value); }
    bool number_float(number_float_t value, const string_t &) override { return put(value); }
    bool string(string_t &value) override { return put(std::move(value)); }
    bool binary(binary_t &) override { return false; }
    bool start_object(std::size_t) override { return open(OrderedJson::object()); }
    bool key(string_t &name) override
    {
        m_next = &m_open.back().members->slot(std::move(name));
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(OrderedJson::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override
    {
        return false;
    }

private:
    struct Open
    {
        OrderedJson *value;
        std::optional<ObjectBuilder> members;
    };

    // Where the next value goes: the slot named by the last key, the end of the open list, or
    // the root.
    OrderedJson &place()
    {
        if (m_open.empty())
            return m_root;
        OrderedJson &container = *m_open.back().value;
        if (container.is_array())
            return container.get_ref<OrderedJson::array_t &>().emplace_back();
        return *std::exchange(m_next, nullptr);
    }
    bool put(OrderedJson value)
    {
        place() = std::move(value);
        return true;
    }
    bool open(OrderedJson empty)
    {
        if (m_open.size() >= kJsonNestingLimit)
            return false;
        OrderedJson &value = place();
        value = std::move(empty);
        Open frame{&value, std::nullopt};
        if (value.is_object())
            frame.members.emplace(value);
        m_open.push_back(std::move(frame));
        return true;
    }
    bool close()
    {
        m_open.pop_back();
        return true;
    }

    OrderedJson m_root;
    std::vector<Open> m_open;
    OrderedJson *m_next = nullptr;
};

} // namespace

OrderedJson parseJson(QByteArrayView text)
{
    // A parser of its own: it holds buffers the size of the text, which are not kept afterwards.
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    simdjson::error_code error = simdjson::EMPTY;
    if (!text.isEmpty()) {
        // simdjson counts the document itself as one level.
        error = parser.allocate(size_t(text.size()), kJsonNestingLimit + 1);
        if (!error)
            error = parser.parse(text.data(), size_t(text.size())).get(root);
    }
    if (!error)
        return toOrdered(root);
    if (error == simdjson::DEPTH_ERROR)
        return OrderedJson(OrderedJson::value_t::discarded);
    // Whatever else simdjson refuses (a number beyond 64 bits, text that is not JSON) is left to
    // the library's own parser, which reads the first and judges the rest.
    OrderedBuilder builder;
    if (!OrderedJson::sax_parse(text.begin(), text.end(), &builder))
        return OrderedJson(OrderedJson::value_t::discarded);
    return builder.take();
}
