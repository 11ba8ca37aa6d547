#include "app/win/platform/metafile.h"

#include <cstdint>

#include "app/win/platform/emf_reader.h"
#include "app/win/platform/metafile_raster.h"
#include "app/win/platform/wmf_reader.h"

namespace vantry::metafile {
namespace {

// An enhanced metafile starts with its header record, type 1, and carries the
// signature " EMF" at byte 40 of that record.
constexpr int kEmfSignatureOffset = 40;
constexpr char kEmfSignature[] = " EMF";
// A Windows metafile starts with the placeable-metafile key, or directly
// with its header: type 1 (in memory) or 2 (on disk), then 9, the header
// size in 16-bit words, then the version, 1.0 or 3.0. (The version tells a
// header from the few Targa files that start with the same four bytes.)
constexpr unsigned char kPlaceableKey[] = {0xD7, 0xCD, 0xC6, 0x9A};
constexpr int kWmfHeaderWords = 9;
constexpr std::uint32_t kWmfVersion1 = 0x0100;
constexpr std::uint32_t kWmfVersion3 = 0x0300;
constexpr int kWmfSniffBytes = 6;

std::uint32_t littleEndian32(const QByteArray& bytes, int offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
    return value;
}

std::uint32_t littleEndian16(const QByteArray& bytes, int offset) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[offset])) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[offset + 1])) << 8;
}

bool looksLikeEmf(const QByteArray& head) {
    return head.size() >= kSniffBytes && littleEndian32(head, 0) == 1 &&
           head.mid(kEmfSignatureOffset, 4) == QByteArray(kEmfSignature);
}

}  // namespace

bool looksLikeMetafile(const QByteArray& head) {
    if (looksLikeEmf(head)) return true;
    if (head.size() < kWmfSniffBytes) return false;
    if (head.startsWith(QByteArray(reinterpret_cast<const char*>(kPlaceableKey), sizeof kPlaceableKey))) {
        return true;
    }
    const std::uint32_t type = littleEndian16(head, 0);
    const std::uint32_t version = littleEndian16(head, 4);
    return (type == 1 || type == 2) && littleEndian16(head, 2) == kWmfHeaderWords &&
           (version == kWmfVersion1 || version == kWmfVersion3);
}

Drawing drawMetafile(const QByteArray& bytes) {
    Drawing out;
    const Reading reading = looksLikeEmf(bytes.left(kSniffBytes)) ? readEmf(bytes) : readWmf(bytes);
    if (!reading.failure.empty()) {
        out.failure = reading.failure;
        return out;
    }
    Raster raster = rasterise(reading.picture);
    out.image = std::move(raster.image);
    out.failure = std::move(raster.failure);
    out.outOfMemory = raster.outOfMemory;
    return out;
}

}  // namespace vantry::metafile
