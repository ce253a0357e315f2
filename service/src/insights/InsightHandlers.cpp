#include "insights/InsightHandlers.h"

#include "http/ApiError.h"
#include "storage/Database.h"
#include "http/JsonWriter.h"
#include "insights/LocalCalendar.h"
#include "base/Log.h"
#include "http/RequestBody.h"
#include "companion/AiProvider.h"

#include <moodinsights/InsightWriter.h>

#include <simdjson.h>

namespace insights {

namespace {

// Goes with factsForAi: the averages, best and hardest days, tags and comparison asked for here
// are the lines that function writes.
const char *const systemPrompt =
    "你是心情日记应用 Aurelo 里的观察助手。根据用户给出的一段时间的心情记录事实，"
    "用温暖、朴素的简体中文写一段 120 到 200 字的观察：只说事实里有的内容，"
    "提到平均分、最好和最难的日子、与心情相关的标签和与上一段时间的比较，"
    "最后给一条温和、具体的小建议。不要诊断，不要说教，不要使用列表或标题。"
    "如果记录里有很低的分数，提醒用户难受时可以找信任的人聊聊，"
    "需要时拨打全国心理援助热线 12356。";

// Returns the first match as it stands, without percent-decoding; a missing name and an empty
// value both give an empty string. In "a=1&period=week" the pair "a=1" is too short for "period",
// the next one matches and "week" is returned.
std::string queryValue(const std::string &query, std::string_view name)
{
    std::string_view rest = query;
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        // The length test must come first, as it keeps the index of the '=' check in range. That
        // check turns away longer names such as "periodical=x".
        if (pair.size() > name.size() && pair.substr(0, name.size()) == name &&
            pair[name.size()] == '=')
            return std::string(pair.substr(name.size() + 1));
        if (amp == std::string_view::npos)
            break;
        rest.remove_prefix(amp + 1);
    }
    return {};
}

std::vector<JournalDay> journalBetween(ServiceContext &context, const std::string &accountId,
                                       calendar::Day first, calendar::Day last)
{
    SqlRows rows;
    context.database.read([&](SqlConnection &c) {
        rows = c.query("SELECT entry_date, score, tag_names FROM journal_entries "
                       "WHERE account_id = $1 AND deleted = 0 AND entry_date >= $2 "
                       "AND entry_date <= $3 ORDER BY entry_date",
                       {accountId, calendar::dateKey(first), calendar::dateKey(last)});
    });
    std::vector<JournalDay> days;
    days.reserve(rows.size());
    // One parser serves all rows. Each parse invalidates the previous result, so the tags are
    // copied into strings of their own before the next row.
    simdjson::dom::parser parser;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto date = calendar::parseDateKey(rows.text(r, 0));
        // A row whose date can't be parsed is left out and doesn't fail the whole request.
        if (!date)
            continue;
        JournalDay day{*date, int(rows.integer(r, 1)), {}};
        // Stored by push as a checked JSON list of texts.
        simdjson::dom::array names;
        // simdjson returns an error code here and zero means success, hence the negation. If the
        // list can't be read, the day keeps its score and has no tags.
        if (!parser.parse(rows.text(r, 2)).get_array().get(names)) {
            for (simdjson::dom::element name : names) {
                std::string_view text;
                if (!name.get_string().get(text) && !text.empty())
                    day.tags.emplace_back(text);
            }
        }
        days.push_back(std::move(day));
    }
    return days;
}

// What the body asks beside the period; older clients send no body at all.
struct Asked
{
    std::string zone; // empty without one
    std::optional<std::string> date; // the shown day; none for today
};

Asked askedOf(const Request &request, int maxDepth)
{
    if (request.body.empty())
        return {};
    const RequestBody body(request.body, maxDepth);
    Asked asked{std::string(body.optionalText("timeZone").value_or(std::string_view())), {}};
    if (const auto date = body.optionalText("date"))
        asked.date = std::string(*date);
    return asked;
}

} // namespace

boost::asio::awaitable<std::string> generate(ServiceContext &context, Request request,
                                             std::string accountId)
{
    const auto period = periodNamed(queryValue(request.query, "period"));
    if (!period)
        throw ApiError(400, std::string(texts::badRequest) + "：period 应为 week、month 或 year");

    const std::int64_t now = context.now();
    const Asked asked = askedOf(request, context.config.maxJsonDepth);
    // The client's own zone when it names one this service knows; the service's otherwise.
    const calendar::Day today =
        localDayIn(now, asked.zone).value_or(localDay(now));
    calendar::Day shown = today;
    if (asked.date) {
        const auto day = calendar::parseDateKey(*asked.date);
        if (!day || *day > today)
            throw ApiError(400, std::string(texts::badRequest) +
                                    "：date 应为不晚于今天的日期，如 2025-03-10");
        shown = *day;
    }
    const PeriodSpan previous = previousSpan(*period, shown);
    const PeriodSpan current = currentSpan(*period, shown);
    const PeriodFacts facts = factsOf(
        *period, shown, today, journalBetween(context, accountId, previous.first, current.last));

    std::string text;
    const char *source = "summary";
    if (facts.recordedDays > 0 && context.ai->configured()) {
        // Without an answer the built-in writer's text is still a true one.
        auto asking = context.ai->ask({{"system", systemPrompt}, {"user", factsForAi(facts)}});
        if (std::optional<std::string> written = co_await std::move(asking)) {
            text = std::move(*written);
            source = "ai";
        } else {
            logline::warn("insight: the AI gave no answer; the built-in summary is sent");
        }
    }
    if (text.empty())
        text = summaryText(facts);

    std::string out = R"({"insight":)";
    json::appendString(out, text);
    out += R"(,"source":)";
    json::appendString(out, source);
    out += R"(,"generatedAt":)";
    json::appendString(out, isoTime(now));
    out += R"(,"periodLabel":)";
    json::appendString(out, facts.span.label);
    out += R"(,"recordedDays":)";
    json::appendInt(out, facts.recordedDays);
    out += R"(,"period":)";
    json::appendString(out, queryValue(request.query, "period"));
    out += R"(,"startDate":)";
    json::appendString(out, calendar::dateKey(facts.span.first));
    out += R"(,"endDate":)";
    json::appendString(out, calendar::dateKey(facts.span.last));
    out += R"(,"averageScore":)";
    out += facts.recordedDays ? tenthsText(facts.meanTenths) : std::string("null");
    out += '}';
    co_return out;
}

} // namespace insights
