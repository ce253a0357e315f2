#include "http/JsonWriter.h"

namespace json {

void appendString(std::string &out, std::string_view text)
{
    static const char *const hex = "0123456789abcdef";
    out.push_back('"');
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(text.substr(plain, i - plain));
        plain = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            out += "\\u00";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    out.append(text.substr(plain));
    out.push_back('"');
}

std::string success(std::string_view data)
{
    std::string out;
    out.reserve(data.size() + 32);
    out += R"({"success":true,"data":)";
    out += data;
    out += '}';
    return out;
}

std::string failure(std::string_view message)
{
    std::string out = R"({"success":false,"error":)";
    appendString(out, message);
    out += '}';
    return out;
}

} // namespace json
