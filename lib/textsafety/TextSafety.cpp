#include "TextSafety.h"

#include "ContactDetails.h"
#include "Folding.h"
#include "WordLists.h"

#include <algorithm>
#include <optional>

namespace textsafety {

using namespace detail;

namespace {

std::string_view reasonOf(List list)
{
    switch (list) {
    case List::Abuse: return "abuse";
    case List::Sexual: return "sexual";
    case List::Contact:
    case List::Handles: return "contact";
    case List::Spam: return "spam";
    case List::Illegal: return "illegal";
    case List::Crisis:
    case List::Harmless: break;
    }
    return {};
}

} // namespace

std::string normalised(std::string_view utf8)
{
    return fold(utf8).text;
}

namespace {

bool crisisIn(const std::vector<Hit> &hits)
{
    return std::any_of(hits.begin(), hits.end(),
                       [](const Hit &hit) { return hit.list == List::Crisis; });
}

std::string reasonIn(const Folded &text, const std::vector<Hit> &hits)
{
    std::optional<List> first;
    for (const Hit &hit : hits) {
        if (hit.list == List::Crisis || (hit.list == List::Handles && !idFollows(text, hit.end)))
            continue;
        const List list = hit.list == List::Handles ? List::Contact : hit.list;
        if (!first || list < *first)
            first = list;
    }
    if ((!first || *first > List::Contact) && holdsMobileNumber(text))
        first = List::Contact;
    return first ? std::string(reasonOf(*first)) : std::string();
}

} // namespace

bool speaksOfSelfHarm(std::string_view utf8)
{
    return crisisIn(builtInWordLists().find(fold(utf8)));
}

std::string heldReason(std::string_view utf8)
{
    const Folded text = fold(utf8);
    return reasonIn(text, builtInWordLists().find(text));
}

Verdict judged(std::string_view utf8)
{
    const Folded text = fold(utf8);
    const std::vector<Hit> hits = builtInWordLists().find(text);
    if (crisisIn(hits))
        return {true, "crisis"};
    return {false, reasonIn(text, hits)};
}

const std::string &crisisResources()
{
    // 12356 is the unified national psychological assistance hotline set by the National Health
    // Commission; every province was connected by 1 May 2025, answering 24 hours in most regions.
    // 110 (police) and 120 (ambulance) are the national emergency numbers. Add no other number
    // without noting its source here.
    static const std::string text =
        "如果你有伤害自己的念头，请现在就联系能帮你的人：全国心理援助热线 12356"
        "（多数地区 24 小时有人接听）。如果有立即的危险，请马上拨打 110 或 120，"
        "或者请身边的人陪你去最近的医院。你不必一个人扛着。";
    return text;
}

} // namespace textsafety
