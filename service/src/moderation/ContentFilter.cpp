/*
 * Searches a text for listed words and then for a phone number, and returns the label of the first
 * hit or an empty string. Words match anywhere in the text, with no regard to word boundaries, so
 * a short entry also catches longer words that contain it.
 */
#include "ContentFilter.h"

#include "UserText.h"

#include <array>
#include <vector>

namespace moderation {

namespace {

struct Listed
{
    const char *reason;
    std::vector<const char *> words; // folded: no spaces or punctuation, ASCII in lower case
};

// The order of the lists decides the label: a text with both an abusive word and a contact word is
// held as "abuse". The table is built once, on the first call.
const std::array<Listed, 5> &blockList()
{
    static const std::array<Listed, 5> list = {{
        {"abuse", {"傻逼",   "傻b",  "煞笔",    "沙比",         "操你",   "草你",     "肏",
                   "草泥马", "日你", "你妈的",  "去你妈",       "你妈死", "死全家",   "贱人",
                   "贱货",   "婊子", "杂种",    "狗娘养",       "脑残",   "废物去死", "去死吧",
                   "滚你",   "nmsl", "fuckyou", "motherfucker", "bitch"}},
        {"sexual", {"约炮", "裸聊", "援交", "一夜情", "色情", "黄片", "成人视频", "porn", "做爱"}},
        {"contact",
         {"加微信", "加我微信", "微信号", "加v", "vx号", "威信", "加qq", "qq号", "扣扣", "qq群",
          "电报群", "telegram", "http", "www", ".com", ".cn"}},
        {"spam", {"刷单", "兼职日结", "代开发票", "贷款", "免费领取", "点击链接", "返利", "代购"}},
        {"illegal", {"赌博", "博彩", "六合彩", "网赌", "毒品", "冰毒", "大麻", "摇头丸", "办证"}},
    }};
    return list;
}

// Eleven digits starting with 1: a mainland mobile number, someone's contact detail.
bool holdsPhoneNumber(const std::string &plain)
{
    int run = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const bool digit = plain[i] >= '0' && plain[i] <= '9';
        run = digit ? run + 1 : 0;
        // At the eleventh digit in a row, i - 10 is where the run began. Folding has already
        // removed spaces and hyphens, so a number written in groups of 3-4-4 arrives as one run.
        if (run == 11 && plain[i - 10] == '1')
            return true;
    }
    return false;
}

} // namespace

std::string heldReason(std::string_view text)
{
    std::string plain = usertext::folded(text);
    // Dots are punctuation to the folding; web addresses need them.
    std::string lower;
    for (const char c : text)
        lower.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    for (const Listed &listed : blockList()) {
        for (std::string_view word : listed.words) {
            // Both forms are needed: the folded one finds "加 微 信" written with spaces, while
            // ".com" can be found only in the one that keeps its dots.
            if (plain.find(word) != std::string::npos || lower.find(word) != std::string::npos)
                return listed.reason;
        }
    }
    if (holdsPhoneNumber(plain))
        return "contact";
    return {};
}

} // namespace moderation
