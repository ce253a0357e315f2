#include "CrisisWords.h"

#include "moderation/UserText.h"

#include <algorithm>
#include <array>

namespace crisis {

namespace {

// Matched after spaces and punctuation are taken out, so "自 杀" and "自-杀" count too.
// Simplified and traditional forms, and the plain English ones people type.
constexpr std::array words = {
    "自杀",         "自殺",         "轻生",         "輕生",     "寻死",      "尋死",
    "想死",         "去死了算",     "不想活",       "活不下去", "活不了了",  "活着没意思",
    "活著沒意思",   "活着没有意义", "活著沒有意義", "活够了",   "活夠了",    "不想醒来",
    "不想醒來",     "结束生命",     "結束生命",     "结束自己", "結束自己",  "结束我的生命",
    "了结自己",     "了結自己",     "了断自己",     "了斷自己", "一了百了",  "离开这个世界",
    "離開這個世界", "想消失",       "自残",         "自殘",     "自伤",      "自傷",
    "伤害自己",     "傷害自己",     "割腕",         "割手腕",   "划伤自己",  "劃傷自己",
    "跳楼",         "跳樓",         "上吊",         "吞药",     "吞藥",      "吞安眠药",
    "服毒",         "喝农药",       "喝農藥",       "烧炭",     "燒炭",      "遗书",
    "遺書",         "killmyself",   "suicide",      "selfharm", "wanttodie", "endmylife",
};

// Everyday phrases that hold a word above but mean something else ("想死你了": I miss you).
constexpr std::array harmless = {
    "想死你", "想死他", "想死她", "想死我们", "想死我們", "想死你们", "想死你們",
};

void blankOut(std::string &text, std::string_view phrase)
{
    for (auto at = text.find(phrase); at != std::string::npos; at = text.find(phrase, at))
        text.replace(at, phrase.size(), " ");
}

} // namespace

bool speaksOfSelfHarm(std::string_view text)
{
    std::string plain = usertext::folded(text);
    for (std::string_view phrase : harmless)
        blankOut(plain, phrase);
    return std::any_of(words.begin(), words.end(), [&](std::string_view word) {
        return plain.find(word) != std::string::npos;
    });
}

const std::string &resources()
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

} // namespace crisis
