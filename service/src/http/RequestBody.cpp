#include "http/RequestBody.h"

#include "http/ApiError.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t ownParserBytes = 1024 * 1024;

// Parsers kept by a worker thread for its next bodies, so a read reuses their buffers. A body
// may end on another thread than it began (a handler resumes where it is resumed): its parser
// then joins that thread's spares.
constexpr std::size_t keptSpares = 4;
thread_local std::vector<std::unique_ptr<simdjson::dom::parser>> spares;

std::unique_ptr<simdjson::dom::parser> takeParser(std::size_t capacity, int maxDepth)
{
    std::unique_ptr<simdjson::dom::parser> parser;
    if (!spares.empty()) {
        parser = std::move(spares.back());
        spares.pop_back();
    } else {
        parser = std::make_unique<simdjson::dom::parser>();
    }
    if (parser->max_depth() != std::size_t(maxDepth) || parser->capacity() < capacity) {
        if (parser->allocate(std::max(capacity, parser->capacity()), std::size_t(maxDepth)) !=
            simdjson::SUCCESS)
            throw std::bad_alloc();
    }
    return parser;
}

} // namespace

void RequestBody::ParserReturn::operator()(simdjson::dom::parser *parser) const
{
    std::unique_ptr<simdjson::dom::parser> owned(parser);
    if (spare && spares.size() < keptSpares)
        spares.push_back(std::move(owned));
}

namespace {

bool holdsNul(simdjson::dom::element value)
{
    switch (value.type()) {
    case simdjson::dom::element_type::STRING:
        return std::string_view(value).find('\0') != std::string_view::npos;
    case simdjson::dom::element_type::ARRAY:
        for (simdjson::dom::element item : simdjson::dom::array(value)) {
            if (holdsNul(item))
                return true;
        }
        return false;
    case simdjson::dom::element_type::OBJECT:
        for (simdjson::dom::key_value_pair member : simdjson::dom::object(value)) {
            if (member.key.find('\0') != std::string_view::npos || holdsNul(member.value))
                return true;
        }
        return false;
    default: return false;
    }
}

} // namespace

RequestBody::RequestBody(std::string_view text, int maxDepth)
    : m_parser(nullptr, ParserReturn{false})
{
    // A spare keeps the buffers of its largest body: one over a megabyte gets a parser of its
    // own instead, gone with this object.
    if (text.size() > ownParserBytes) {
        m_parser = {new simdjson::dom::parser(), ParserReturn{false}};
        if (m_parser->allocate(text.size(), std::size_t(maxDepth)) != simdjson::SUCCESS)
            throw std::bad_alloc();
    } else {
        m_parser = {takeParser(64 * 1024, maxDepth).release(), ParserReturn{true}};
    }
    simdjson::dom::parser *parser = m_parser.get();
    simdjson::dom::element document;
    const auto error = parser->parse(text.data(), text.size(), true).get(document);
    if (error == simdjson::DEPTH_ERROR)
        throw ApiError(400, std::string(texts::badRequest) + "：嵌套层级过深");
    if (error)
        throw ApiError(400, std::string(texts::badRequest) + "：不是有效的 JSON");
    if (document.get_object().get(m_root))
        throw ApiError(400, std::string(texts::badRequest) + "：应为 JSON 对象");
    // PostgreSQL cannot keep a NUL in a text and SQLite can: refused alike, before any handler.
    // A NUL can only come escaped, so a body without one is not walked.
    if (text.find("\\u0000") != std::string_view::npos && holdsNul(document))
        throw ApiError(400, texts::nulInText);
}

void RequestBody::wrongType(std::string_view name, std::string_view expected)
{
    throw ApiError(400, std::string(texts::badRequest) + "：" + std::string(name) + " 应为" +
                            std::string(expected));
}

void RequestBody::missing(std::string_view name)
{
    throw ApiError(400, std::string(texts::badRequest) + "：缺少 " + std::string(name));
}

std::string_view RequestBody::textOf(simdjson::dom::element value, std::string_view name)
{
    std::string_view text;
    if (value.get_string().get(text))
        wrongType(name, "文本");
    return text;
}

std::int64_t RequestBody::integerOf(simdjson::dom::element value, std::string_view name)
{
    std::int64_t number = 0;
    if (value.get_int64().get(number)) {
        // 7.0 is an integer written as a decimal; 7.5 is not.
        double real = 0;
        if (value.get_double().get(real) || real != double(std::int64_t(real)))
            wrongType(name, "整数");
        number = std::int64_t(real);
    }
    return number;
}

bool RequestBody::booleanOf(simdjson::dom::element value, std::string_view name)
{
    bool flag = false;
    if (value.get_bool().get(flag))
        wrongType(name, "布尔值");
    return flag;
}

std::string_view RequestBody::text(std::string_view name) const
{
    simdjson::dom::element value;
    if (m_root.at_key(name).get(value) || value.is_null())
        missing(name);
    return textOf(value, name);
}

std::optional<std::string_view> RequestBody::optionalText(std::string_view name) const
{
    simdjson::dom::element value;
    if (m_root.at_key(name).get(value) || value.is_null())
        return std::nullopt;
    return textOf(value, name);
}

std::size_t characterCount(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}
