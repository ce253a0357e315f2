/*
 * Reads the two alternatives of m_outcome without throwing. Each accessor asks std::get_if for its
 * index, and those returning a reference fall back to a function-local static, so there is an
 * object to refer to whichever alternative is held.
 */
#include "ServiceResult.h"

ServiceResult::ServiceResult()
    : ServiceResult(ServiceError{errorMessage(std::nullopt), 0})
{ }

const std::optional<OrderedJson> &ServiceResult::value() const
{
    static const std::optional<OrderedJson> none;
    const auto *value = std::get_if<0>(&m_outcome);
    return value ? *value : none;
}

const OrderedJson &ServiceResult::data() const
{
    static const OrderedJson null;
    const std::optional<OrderedJson> &result = value();
    return result ? *result : null;
}

const ServiceError &ServiceResult::error() const
{
    static const ServiceError none;
    const auto *error = std::get_if<1>(&m_outcome);
    return error ? *error : none;
}

std::optional<ServiceError> ServiceResult::failure() const
{
    const auto *error = std::get_if<1>(&m_outcome);
    return error ? std::optional<ServiceError>(*error) : std::nullopt;
}
