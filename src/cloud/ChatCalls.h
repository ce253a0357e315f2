#pragma once

#include "ServiceError.h"
#include "storage/JsonStore.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class ApiClient;
class AuthStore;

// The companion-chat operations of the service. Each takes the access token from `auth` at the
// moment it is called and fails with apiFetch's ServiceError.
//
//   sendChat      POST /chat {message}     yields the result's `reply`
//   fetchHistory  GET /chat/history        yields the result's `messages`, [] when it holds none
//   clearHistory  DELETE /chat/history
namespace ChatCalls {

// The companion's answer; or, when there is none, why.
struct Reply
{
    QString text;
    std::optional<ServiceError> failure;
};

// The conversation as the service holds it, each message whole (for ChatStore::setMessages); or
// the failure.
struct History
{
    OrderedJson messages = OrderedJson::array();
    std::optional<ServiceError> failure;
};

// A success whose `reply` is missing or not a text has no answer to show: it fails with
// "出错了，请稍后再试" rather than leave an empty bubble.
QCoro::Task<Reply> sendChat(ApiClient &api, const AuthStore &auth, QString message);
QCoro::Task<History> fetchHistory(ApiClient &api, const AuthStore &auth);
QCoro::Task<std::optional<ServiceError>> clearHistory(ApiClient &api, const AuthStore &auth);

} // namespace ChatCalls
