#include "JsonParse.h"

#include <simdjson.h>

namespace {

// The element as T, whose type the caller has checked.
template <typename T> T as(simdjson::dom::element element)
{
    T value{};
    return element.get(value) == simdjson::SUCCESS ? value : T{};
}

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
        // A repeated key keeps its first place and takes the last value, as in OrderedJson::parse.
        for (const simdjson::dom::key_value_pair member : members)
            object[std::string(member.key)] = toOrdered(member.value);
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

} // namespace

OrderedJson parseJson(QByteArrayView text)
{
    // A parser of its own: it holds buffers the size of the text, which are not kept afterwards.
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (!text.isEmpty() &&
        parser.parse(text.data(), size_t(text.size())).get(root) == simdjson::SUCCESS)
        return toOrdered(root);
    // Whatever simdjson refuses (a number beyond 64 bits, nesting past its depth, text that is
    // not JSON) is left to OrderedJson::parse, which reads the first and judges the rest.
    return OrderedJson::parse(text.begin(), text.end(), nullptr, false);
}
