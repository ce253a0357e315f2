#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// The service's one source of time, in milliseconds since the epoch (UTC). Tests move it forward
// through a file holding an offset, so token lifetimes can pass without waiting.
class ServiceClock
{
public:
    explicit ServiceClock(std::filesystem::path offsetFile = {});

    [[nodiscard]] std::int64_t nowMs() const;

private:
    std::filesystem::path m_offsetFile;
};

// "2025-06-15T01:30:00.000Z"
std::string isoTime(std::int64_t ms);
// The reverse; also without milliseconds, or with more digits. Only UTC ("Z") is taken.
bool parseIsoTime(std::string_view text, std::int64_t *ms);
// A real calendar date "YYYY-MM-DD".
bool isDateKey(std::string_view text);
