/*
 * Reads result cells as text or integers, giving an empty text or 0 for NULL.
 */
#include "storage/Database.h"

#include <charconv>

const std::string &SqlRows::text(std::size_t row, std::size_t column) const
{
    // Static, because the reference returned for NULL must outlive the call.
    static const std::string none;
    const auto &value = rows.at(row).at(column);
    return value ? *value : none;
}

std::int64_t SqlRows::integer(std::size_t row, std::size_t column) const
{
    const std::string &value = text(row, column);
    std::int64_t number = 0;
    // Text without a leading number, or one too large, leaves 0.
    std::from_chars(value.data(), value.data() + value.size(), number);
    return number;
}

std::int64_t SqlRowView::integer(std::size_t column) const
{
    const std::string_view value = text(column);
    std::int64_t number = 0;
    std::from_chars(value.data(), value.data() + value.size(), number);
    return number;
}
