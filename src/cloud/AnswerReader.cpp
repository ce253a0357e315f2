#include "AnswerReader.h"

#include "storage/json/JsonParse.h"

#include <algorithm>

static_assert(AnswerReader::kAnswerNestingLimit + 16 <= int(kJsonNestingLimit),
              "a stored answer value must stay readable inside its store's envelope");

namespace AnswerReader {

bool nestsDeeperThan(QByteArrayView text, int limit)
{
    // Only a text that opens with a list or an object can nest; one that does not (a page of
    // HTML) is left to the parser to judge.
    const auto first = std::find_if_not(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    });
    if (first == text.end() || (*first != '[' && *first != '{'))
        return false;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            if (++depth > limit)
                return true;
            break;
        case ']':
        case '}':
            if (depth > 0)
                --depth;
            break;
        default: break;
        }
    }
    return false;
}

ServiceResult read(int status, QByteArrayView bytes)
{
    if (bytes.size() > kMaxAnswerBytes || nestsDeeperThan(bytes, kAnswerNestingLimit))
        return ServiceResult::failure(ServiceError::malformedAnswer(status));
    OrderedJson body = parseJson(bytes);
    // An empty body or one that is not JSON counts as none.
    const bool hasBody = !bytes.isEmpty() && !body.is_discarded();

    const bool statusOk = status >= 200 && status <= 299;
    bool successFalse = false;
    if (hasBody && body.is_object()) {
        const auto success = body.find("success");
        successFalse = success != body.end() && success->is_boolean() && !success->get<bool>();
    }
    if (!statusOk || successFalse) {
        if (hasBody && body.is_object()) {
            const auto error = body.find("error");
            if (error != body.end() && !error->is_null()) {
                // A text as it is; any other value as its JSON text.
                const QString message =
                    error->is_string() ? fromJson(*error) : QString::fromUtf8(dumpJson(*error));
                return ServiceResult::failure({message, status});
            }
        }
        return ServiceResult::failure(ServiceError::requestFailed(status));
    }
    if (!hasBody)
        return ServiceResult::success();
    if (body.is_object()) {
        const auto data = body.find("data");
        if (data != body.end() && !data->is_null())
            return ServiceResult::success(std::move(*data)); // a pulled journal is large
    }
    return ServiceResult::success(std::move(body));
}

} // namespace AnswerReader
