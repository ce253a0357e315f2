#pragma once

#include <cstdio>
#include <cstring>

// This process's resident memory in kilobytes (VmRSS), or -1 where the system does not say.
inline long long residentKilobytes()
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    long long kilobytes = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            std::sscanf(line + 6, "%lld", &kilobytes);
            break;
        }
    }
    std::fclose(status);
    return kilobytes;
}
