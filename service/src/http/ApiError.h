/*
 * Carries a request's failure from where it is found to where the answer is written, as an
 * exception with an HTTP status, a user-facing text and an optional wait. The shared texts stand
 * below it, so handlers throw, for example, ApiError(429, texts::tooMany, wait).
 */
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

// A request that ends in a failing envelope: the HTTP status and the text the user is shown.
class ApiError : public std::runtime_error
{
public:
    // The message is kept by runtime_error and read back with what(). Without a third argument
    // retryAfter() is empty, which differs from a wait of 0.
    ApiError(int status, const std::string &message, std::optional<int> retryAfter = {})
        : std::runtime_error(message)
        , m_status(status)
        , m_retryAfter(retryAfter)
    { }

    [[nodiscard]] int status() const { return m_status; }
    [[nodiscard]] std::optional<int> retryAfter() const { return m_retryAfter; }

private:
    int m_status;
    std::optional<int> m_retryAfter;
};

// The texts the service answers with; the client shows them unchanged.
namespace texts {
inline const char *const badRequest = "请求格式不正确";
inline const char *const tooLarge = "请求内容过大";
inline const char *const notFound = "接口不存在";
inline const char *const wrongMethod = "不支持该请求方法";
inline const char *const notYet = "该功能暂未开放，敬请期待";
inline const char *const expired = "登录已过期，请重新登录";
// One text for both cases, so the answer does not tell whether the address or the password was
// wrong.
inline const char *const badCredentials = "邮箱或密码错误";
inline const char *const badCode = "验证码错误或已过期";
inline const char *const taken = "该邮箱已注册";
inline const char *const tooMany = "操作太频繁，请稍后再试";
inline const char *const badEmail = "请输入正确的邮箱地址";
// The 8 is written into the text, so it has to change along with the length limit.
inline const char *const shortPassword = "密码至少 8 位";
inline const char *const longPassword = "密码过长";
inline const char *const blankPassword = "密码不能全是空格";
inline const char *const controlInPassword = "密码不能包含换行、制表符等控制字符";
inline const char *const passwordIsEmail = "密码不能与邮箱相同";
inline const char *const commonPassword = "这个密码太常见，容易被猜到，请换一个";
inline const char *const nulInText = "请求格式不正确：文本不能包含空字符";
inline const char *const internal = "服务器出错了，请稍后再试";
inline const char *const unavailable = "服务暂时不可用，请稍后再试";
// A function because the number goes into the sentence: 30 gives "请 30 秒后再试".
inline std::string signInWait(int seconds)
{
    return "尝试次数过多，请 " + std::to_string(seconds) + " 秒后再试";
}
} // namespace texts
