#pragma once

#include "ServiceError.h"
#include "storage/JsonStore.h"

#include <optional>
#include <variant>

// What apiFetch yields: either the result of a successful call, which is a JSON value or nothing
// (an answer without a body), or the ServiceError of a failed one. No exceptions cross it.
//
//   ServiceResult r = co_await api.apiFetch(QStringLiteral("/chat/history"));
//   if (!r.ok())
//       return show(errorMessage(r.error()));
//   const OrderedJson &messages = r.data()["messages"];   // data() is null when there was none
class ServiceResult
{
public:
    // A failure without an answer, "出错了，请稍后再试"; it exists for containers and waiting.
    ServiceResult();

    static ServiceResult success(std::optional<OrderedJson> value = std::nullopt)
    {
        return ServiceResult(std::move(value));
    }
    static ServiceResult failure(ServiceError error) { return ServiceResult(std::move(error)); }

    [[nodiscard]] bool ok() const { return m_outcome.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The result of a successful call; nothing when the answer had no body, and on failure.
    [[nodiscard]] const std::optional<OrderedJson> &value() const;
    // The result, or a JSON null when there is none; handy for reading members.
    [[nodiscard]] const OrderedJson &data() const;
    // The failure; only meaningful when !ok().
    [[nodiscard]] const ServiceError &error() const;
    // The failure as an optional, for operations that yield nothing but may fail.
    [[nodiscard]] std::optional<ServiceError> failure() const;

private:
    explicit ServiceResult(std::optional<OrderedJson> value)
        : m_outcome(std::in_place_index<0>, std::move(value))
    { }
    explicit ServiceResult(ServiceError error)
        : m_outcome(std::in_place_index<1>, std::move(error))
    { }

    std::variant<std::optional<OrderedJson>, ServiceError> m_outcome;
};
