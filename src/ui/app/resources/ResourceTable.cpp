/*
 * Looks a path up by binary search in the generated table and decompresses the match into a new
 * array; a missing path and a failed decompression both yield nullopt.
 */
#include "ResourceTable.h"

#include "PackedResource.h"

#include <algorithm>
#include <brotli/decode.h>

namespace ResourceTable {

std::optional<QByteArray> find(QStringView path)
{
    // The packer sorted the UTF-8 bytes of the paths.
    const QByteArray key = path.toUtf8();
    // Borrows the bytes of `key`, which must outlive the search.
    const std::string_view wanted(key.constData(), std::size_t(key.size()));
    const auto table = packedResources();
    const auto it = std::lower_bound(
        table.begin(), table.end(), wanted,
        [](const PackedResource &entry, std::string_view p) { return entry.path < p; });
    // lower_bound gives the first path not less than the wanted one, which may be a different
    // path.
    if (it == table.end() || it->path != wanted)
        return std::nullopt;

    QByteArray bytes(qsizetype(it->originalSize), Qt::Uninitialized);
    // Goes in as the buffer's capacity and comes out as the bytes written.
    std::size_t size = it->originalSize;
    const auto result = BrotliDecoderDecompress(it->size, it->data, &size,
                                                reinterpret_cast<uint8_t *>(bytes.data()));
    if (result != BROTLI_DECODER_RESULT_SUCCESS || size != it->originalSize)
        return std::nullopt;
    return bytes;
}

QStringList paths()
{
    QStringList result;
    for (const PackedResource &entry : packedResources())
        result.append(QString::fromUtf8(entry.path.data(), qsizetype(entry.path.size())));
    return result;
}

} // namespace ResourceTable
