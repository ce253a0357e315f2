#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// One entry of the table that tools/resource-packer generates at build time.
struct PackedResource
{
    std::string_view path; // "/icons/sunny.svg"
    const unsigned char *data; // a brotli stream
    std::size_t size;
    std::size_t originalSize;
};

// Every packed resource, sorted by path.
[[nodiscard]] std::span<const PackedResource> packedResources();
