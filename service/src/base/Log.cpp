/*
 * Builds each line in full before taking the lock, then writes and flushes it to standard error,
 * so that lines from several threads do not mix.
 */
#include "base/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace {
std::mutex lineLock;

void write(std::string_view level, std::string_view text)
{
    std::string line = "aurelo-service: ";
    line += level;
    line += text;
    line += '\n';
    const std::scoped_lock lock(lineLock);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}
} // namespace

namespace logline {
void info(std::string_view text)
{
    write("", text);
}
void warn(std::string_view text)
{
    write("warning: ", text);
}
} // namespace logline
