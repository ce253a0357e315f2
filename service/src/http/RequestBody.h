#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <simdjson.h>
#include <string>
#include <string_view>

// A request's JSON object, read through simdjson. Every accessor either yields a value of the
// asked type or throws ApiError 400 naming the member, so a handler never sees a wrong type.
class RequestBody
{
public:
    // The body must be one JSON object no deeper than `maxDepth`; an empty body is refused too.
    RequestBody(std::string_view text, int maxDepth);

    [[nodiscard]] simdjson::dom::object root() const { return m_root; }

    [[nodiscard]] std::string_view text(std::string_view name) const;
    [[nodiscard]] std::optional<std::string_view> optionalText(std::string_view name) const;

    static std::string_view textOf(simdjson::dom::element value, std::string_view name);
    static std::int64_t integerOf(simdjson::dom::element value, std::string_view name);
    static bool booleanOf(simdjson::dom::element value, std::string_view name);
    [[noreturn]] static void wrongType(std::string_view name, std::string_view expected);
    [[noreturn]] static void missing(std::string_view name);

private:
    // Back to its thread's spares when the body goes, unless it was made for one large body.
    struct ParserReturn
    {
        bool spare;
        void operator()(simdjson::dom::parser *parser) const;
    };

    // This body's alone while it lives, so no other read can overwrite what m_root points into.
    std::unique_ptr<simdjson::dom::parser, ParserReturn> m_parser;
    simdjson::dom::object m_root;
};

// The number of Unicode characters of valid UTF-8 text.
std::size_t characterCount(std::string_view text);
