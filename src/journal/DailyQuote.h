#pragma once

#include <QDate>
#include <QString>

#include <array>

class Clock;

// One gentle line per calendar day, the same all day and for everyone on that date.
namespace DailyQuote {

inline const std::array<QString, 22> QUOTES = {
    QStringLiteral("情绪没有好坏，每一种都值得被看见。"),
    QStringLiteral("今天的你，已经很努力了。"),
    QStringLiteral("允许一切发生，也允许自己休息。"),
    QStringLiteral("难过的时候，记得你也曾被温柔以待。"),
    QStringLiteral("慢一点没关系，你在往前走。"),
    QStringLiteral("黑夜无论多长，白昼总会到来。"),
    QStringLiteral("你不需要时刻都坚强。"),
    QStringLiteral("照顾好自己，是一件了不起的事。"),
    QStringLiteral("坏心情也会过去，像云一样。"),
    QStringLiteral("此刻的感受，都是真实而珍贵的。"),
    QStringLiteral("愿你今夜好眠，明天有光。"),
    QStringLiteral("不必和谁比较，你有自己的节奏。"),
    QStringLiteral("能记录情绪的人，已经很勇敢了。"),
    QStringLiteral("对自己温柔一点，你值得。"),
    QStringLiteral("风雨之后，总会放晴。"),
    QStringLiteral("你已经走了很远，回头看看吧。"),
    QStringLiteral("哪怕只是撑过了今天，也算数。"),
    QStringLiteral("心里的雨，总会停的。"),
    QStringLiteral("你比自己想象中更坚韧。"),
    QStringLiteral("今天也要好好吃饭、好好睡觉呀。"),
    QStringLiteral("接纳此刻的不完美，也是一种勇敢。"),
    QStringLiteral("每一个认真生活的日子，都闪着光。"),
};

// A 31-multiplier string hash of the date written as yyyyMMdd, wrapping at 32 bits.
[[nodiscard]] quint32 dayHash(QDate date);
[[nodiscard]] int quoteIndex(QDate date);
[[nodiscard]] QString quoteFor(QDate date);
// The quote of the clock's local date.
[[nodiscard]] QString dailyQuote(const Clock &clock);

} // namespace DailyQuote
