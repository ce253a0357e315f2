/*
 * Checks a proposed password by code point and returns the message for the first problem found, or
 * an empty string. The order decides which message is shown when several apply.
 */
#include "NewPassword.h"

#include "base/TrimmedText.h"

#include <QList>

#include <algorithm>

namespace {

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The spaces the service counts as blank: the space separators of Unicode.
bool isSpace(char32_t c)
{
    return c == ' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Folds A to Z only; other letters must match exactly.
QString asciiLower(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() - u'A' + u'a');
    }
    return out;
}

} // namespace

QString newPasswordProblem(QStringView password, QStringView email)
{
    const QList<uint> points = password.toUcs4();
    if (std::any_of(points.begin(), points.end(), [](uint c) { return isControl(c); }))
        return QStringLiteral("密码不能包含换行、制表符等控制字符");
    // all_of() holds for an empty list, so an empty password gets this message too. A lone tab was
    // already caught as a control character.
    if (std::all_of(points.begin(), points.end(), [](uint c) { return isSpace(c); }))
        return QStringLiteral("密码不能全是空格");
    if (asciiLower(password) == asciiLower(trimmedText(email)))
        return QStringLiteral("密码不能与邮箱相同");
    return {};
}
