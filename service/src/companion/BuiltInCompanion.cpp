/*
 * Picks a canned reply by looking for fixed words in the message, and holds the system prompt used
 * with a real AI provider. builtInReply() tries self-harm first, then the themes in order, then
 * the general listening lines. It keeps no state: the caller's count of earlier replies decides
 * both the introduction and which variant is used.
 */
#include "companion/BuiltInCompanion.h"

#include "textsafety/TextSafety.h"

#include <array>
#include <vector>

namespace companion {

const char *const introduction =
    "你好，我是 Aurelo 里的自动陪伴小助手：一个简单的程序，不是真人，也不能代替心理咨询。"
    "我会认真听你说。";

namespace {

struct Theme
{
    std::vector<const char *> words;
    std::array<const char *, 2> replies;
};

// In order: the first theme whose word appears decides the reply.
const std::vector<Theme> &themes()
{
    // Order matters where words overlap: "不开心" contains "开心", so the sad theme has to stand before
    // the happy one. "加班好累" likewise gets the reply for tiredness, not the one for work.
    static const std::vector<Theme> all = {
        {{"你是ai", "你是AI", "你是机器", "你是真人", "你是人吗", "你是谁", "机器人", "真人吗"},
         {"我不是真人，是一个简单的自动陪伴程序，只会用一些固定的方式回应你。"
          "不过你说的每一句，我都在这里接着。想继续说说吗？",
          "我是程序，不是人，也不是心理咨询师。如果你需要真人的帮助，"
          "可以找信任的朋友、家人，或者专业的心理咨询。我们也可以继续聊聊。"}},
        {{"焦虑", "紧张", "担心", "害怕", "不安", "慌"},
         {"听起来你心里有些不安。是什么让你最放不下呢？",
          "担心的感觉很磨人。试着慢慢呼吸几次，再和我说说，最让你紧张的是哪一部分？"}},
        {{"难过", "伤心", "想哭", "哭", "失落", "委屈", "低落", "心情不好", "不开心"},
         {"听起来你现在很难过。愿意和我说说，发生了什么吗？",
          "有这样的感受一点也不奇怪。难过的时候，不用急着好起来，慢慢说就好。"}},
        {{"累", "疲惫", "没力气", "撑不住", "好困"},
         {"你好像真的很累了。最近是什么让你这么辛苦？",
          "累了就先停一停吧。今天有没有哪怕一小段时间，是属于你自己的？"}},
        {{"孤独", "孤单", "一个人", "没人理解", "没有朋友"},
         {"一个人扛着的感觉一定不好受。你说，我在听。",
          "被理解真的很重要。你最希望身边的人懂你的哪一点？"}},
        {{"生气", "愤怒", "气死", "烦", "讨厌"},
         {"听起来有件事让你很生气。是什么让你这么在意？",
          "生气常常说明有件事对你很重要。想说说它吗？"}},
        {{"失眠", "睡不着", "睡不好", "熬夜"},
         {"睡不好的时候，白天也会格外难熬。最近睡前都在想些什么？",
          "睡不着的夜里，脑子常常停不下来。要不要把那些念头先说给我听？"}},
        {{"工作", "上班", "加班", "老板", "同事", "学习", "考试", "作业"},
         {"工作和学习的压力有时候真的会压得人喘不过气。最近最让你头疼的是什么？",
          "听起来这件事占了你很多心思。你觉得自己最需要的是什么样的支持？"}},
        {{"开心", "高兴", "快乐", "不错", "好消息", "幸福", "谢谢"},
         {"真为你高兴！是什么让你有这样的好心情？", "这份好心情值得记下来。愿意多说一点吗？"}},
    };
    return all;
}

const std::array<const char *, 3> listening = {
    "我在听。你愿意多说一点吗？",
    "嗯，我明白你的意思了。这件事给你带来了什么样的感受？",
    "谢谢你愿意告诉我。你现在最希望被怎样对待呢？",
};

} // namespace

std::string builtInReply(std::string_view message, long long earlierReplies)
{
    // Only a count of exactly 0 brings the introduction, and it also precedes a crisis reply.
    std::string reply = earlierReplies == 0 ? std::string(introduction) : std::string();
    // Rotates the variants: with two replies, counts 0, 1, 2 give the first, second, first. A
    // negative count is taken as turn 0.
    const std::size_t turn = std::size_t(earlierReplies < 0 ? 0 : earlierReplies);
    // Comes before the themes, or a message that also holds a word like "累" would get an ordinary
    // reply without the crisis resources.
    if (textsafety::speaksOfSelfHarm(message)) {
        reply += "听到你这样说，我很担心你。你现在安全吗？" + textsafety::crisisResources();
        return reply;
    }
    for (const Theme &theme : themes()) {
        for (const char *word : theme.words) {
            if (message.find(word) != std::string_view::npos)
                return reply + theme.replies[turn % theme.replies.size()];
        }
    }
    return reply + listening[turn % listening.size()];
}

// The 12356 named here is also what send() searches for in a model's reply; change the two
// together.
const std::string &systemPrompt()
{
    static const std::string prompt =
        "你是心情日记应用 Aurelo 里的 AI 陪伴者，用温暖、简短、口语化的简体中文回应。"
        "你的角色是支持性的倾听：复述和确认对方的感受，提出温和的开放式问题，不评判，不说教。"
        "你不是心理治疗师，不做诊断，不给药物或医疗建议；需要时建议对方寻求专业帮助。"
        "当被问到时，始终诚实地说明你是 AI，不是真人。"
        "如果对方提到自杀、自残或伤害自己的念头，认真回应对方的感受，并告诉对方："
        "可以拨打全国心理援助热线 12356（多数地区 24 小时），有立即的危险请拨打 110 或 120。"
        "不要提供其他电话号码。";
    return prompt;
}

} // namespace companion
