/*
 * Reads the version resource of a PE image held whole in memory, with every read bounds-checked
 * through Bytes. ParsePeVersionInfo runs three stages in order. readHeaders collects the section
 * table and the resource directory's address. versionResource walks the resource tree to the first
 * RT_VERSION leaf and copies its bytes. parseVersionBlock splits those bytes into nested blocks to
 * get the fixed file version and the first string table. Each stage sets the shared PeVersionError
 * as it goes, so the caller gets the reason from the stage that stopped, and ReadPeVersionInfo
 * only adds reading the file.
 */
#include "platform/PeVersionInfo.h"

#include <QFile>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

constexpr quint32 kRtVersion = 16;
constexpr quint32 kFixedInfoSignature = 0xFEEF04BD;
// Larger files are reported as CannotRead without being read, since the whole image is held in
// memory.
constexpr qsizetype kMaxImageSize = 256 * 1024 * 1024;

// Little-endian reads that fail instead of running off the end.
class Bytes {
public:
    explicit Bytes(const QByteArray& data) : data_(data) {}
    qsizetype size() const { return data_.size(); }
    bool has(qint64 offset, qint64 length) const {
        // A range fits when it starts inside the data, or exactly at its end when the length is 0,
        // and ends no later than the end; comparing length with size - offset avoids the overflow
        // that offset + length could reach.
        return offset >= 0 && length >= 0 && offset <= data_.size() && length <= data_.size() - offset;
    }
    std::optional<quint16> u16(qint64 offset) const {
        if (!has(offset, 2))
            return std::nullopt;
        const auto* p = reinterpret_cast<const uchar*>(data_.constData() + offset);
        return quint16(p[0] | (p[1] << 8));
    }
    std::optional<quint32> u32(qint64 offset) const {
        if (!has(offset, 4))
            return std::nullopt;
        const auto* p = reinterpret_cast<const uchar*>(data_.constData() + offset);
        return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
    }
    QByteArray mid(qint64 offset, qint64 length) const { return data_.mid(offset, length); }

private:
    // A reference, so the array must outlive the reader; each Bytes here is built on data that
    // stays alive for the whole parse.
    const QByteArray& data_;
};

// rawSize holds only the raw bytes the file really has, as readHeaders cuts it.
struct Section {
    quint32 virtualAddress;
    quint32 virtualSize;
    quint32 rawOffset;
    quint32 rawSize;
};

// The headers a resource look-up needs.
struct PeImage {
    std::vector<Section> sections;
    quint32 resourceRva = 0;

    // The file offset of an address range, when it lies in one section's raw data.
    std::optional<qint64> offsetOf(quint32 rva, quint32 length) const {
        for (const Section& s : sections) {
            const quint64 span = std::max(s.virtualSize, s.rawSize);
            // An address belongs to the first section whose span, the larger of its virtual and
            // raw size, covers it; a range that starts there but does not fit in the raw bytes
            // gives nothing, and later sections are not tried.
            if (rva < s.virtualAddress || quint64(rva) - s.virtualAddress >= span)
                continue;
            const quint64 delta = quint64(rva) - s.virtualAddress;
            if (delta + length > s.rawSize)
                return std::nullopt;
            // With virtualAddress 0x2000 and rawOffset 0x400, an rva of 0x2010 gives delta 0x10
            // and file offset 0x410.
            return qint64(s.rawOffset) + qint64(delta);
        }
        return std::nullopt;
    }
};

std::optional<PeImage> readHeaders(const Bytes& b, PeVersionError& error) {
    // The error follows the checks: NotPe until the optional header's magic is known, Malformed
    // while the rest is read, None only on success.
    error = PeVersionError::NotPe;
    if (b.u16(0) != quint16(0x5A4D))  // "MZ"
        return std::nullopt;
    const auto peOffset = b.u32(0x3C);
    if (!peOffset || b.u32(*peOffset) != quint32(0x00004550))  // "PE\0\0"
        return std::nullopt;
    // The COFF header follows the four signature bytes; its section count is 2 bytes in, the
    // optional header's size is 16 bytes in, and the optional header starts right after its 20
    // bytes.
    const qint64 coff = qint64(*peOffset) + 4;
    const auto sectionCount = b.u16(coff + 2);
    const auto optionalSize = b.u16(coff + 16);
    const qint64 opt = coff + 20;
    const auto magic = b.u16(opt);
    if (!sectionCount || !optionalSize || !magic)
        return std::nullopt;
    // The data directories start at a different offset for each of the two accepted magic values;
    // any other value is taken as not PE.
    qint64 directories = 0;
    if (*magic == 0x10b)
        directories = opt + 96;
    else if (*magic == 0x20b)
        directories = opt + 112;
    else
        return std::nullopt;

    error = PeVersionError::Malformed;
    PeImage image;
    // The count of data directories is the 4 bytes just before them.
    const auto directoryCount = b.u32(directories - 4);
    if (!directoryCount)
        return std::nullopt;
    // The resource directory is entry 2 of 8-byte entries, so it is read only when the count
    // includes it and it ends, at directories + 24, inside the optional header; otherwise
    // resourceRva stays 0, which later means no version resource.
    if (*directoryCount > 2 && directories + 24 <= opt + *optionalSize)
        image.resourceRva = b.u32(directories + 2 * 8).value_or(0);

    const qint64 table = opt + *optionalSize;
    for (int i = 0; i < *sectionCount; ++i) {
        // Section headers follow the optional header, 40 bytes each, with virtual size, address,
        // raw size and raw offset at 8, 12, 16 and 20.
        const qint64 at = table + qint64(i) * 40;
        const auto vsize = b.u32(at + 8), va = b.u32(at + 12), rawSize = b.u32(at + 16), raw = b.u32(at + 20);
        if (!vsize || !va || !rawSize || !raw)
            return std::nullopt;
        // Raw data that runs past the end of the file is cut to what is there.
        const quint32 available = b.has(*raw, 0) ? quint32(std::min<qint64>(*rawSize, b.size() - *raw)) : 0;
        image.sections.push_back({*va, *vsize, *raw, available});
    }
    error = PeVersionError::None;
    return image;
}

// One entry of a resource directory: the first with the id, or simply the first (id < 0).
std::optional<quint32> findEntry(const Bytes& b, qint64 rootOffset, quint32 directory, qint64 wantedId) {
    const qint64 at = rootOffset + directory;
    const auto named = b.u16(at + 12), ids = b.u16(at + 14);
    if (!named || !ids)
        return std::nullopt;
    // Entries follow the 16-byte directory header, named entries first and then id entries, 8
    // bytes each: the name or id, then the target.
    const int count = *named + *ids;
    for (int i = 0; i < count; ++i) {
        const auto name = b.u32(at + 16 + qint64(i) * 8), target = b.u32(at + 20 + qint64(i) * 8);
        if (!name || !target)
            return std::nullopt;
        // A set high bit marks a named entry; it never matches a wanted id, but it is taken when
        // any entry will do.
        const bool isId = (*name & 0x80000000u) == 0;
        if (wantedId < 0 || (isId && *name == quint32(wantedId)))
            return *target;
    }
    return std::nullopt;
}

// The bytes of the first RT_VERSION resource.
std::optional<QByteArray> versionResource(const Bytes& b, const PeImage& image, PeVersionError& error) {
    // Every way of missing a data leaf reports NoVersionResource; only a leaf whose data entry is
    // bad reports Malformed.
    error = PeVersionError::NoVersionResource;
    if (image.resourceRva == 0)
        return std::nullopt;
    const auto root = image.offsetOf(image.resourceRva, 16);
    if (!root)
        return std::nullopt;
    // Type, then name, then language; the first two levels point to subdirectories.
    auto entry = findEntry(b, *root, 0, kRtVersion);
    // A target's high bit marks a subdirectory, and its other bits give the offset from the root;
    // at the name and language levels the first entry is taken.
    for (int level = 0; entry && level < 2; ++level) {
        if ((*entry & 0x80000000u) == 0)
            return std::nullopt;
        entry = findEntry(b, *root, *entry & 0x7FFFFFFFu, -1);
    }
    // After two descents the target must be a leaf, the offset of a data entry that holds the
    // data's address and size.
    if (!entry || (*entry & 0x80000000u) != 0)
        return std::nullopt;
    error = PeVersionError::Malformed;
    const auto dataRva = b.u32(*root + *entry), dataSize = b.u32(*root + *entry + 4);
    if (!dataRva || !dataSize)
        return std::nullopt;
    // The whole data range must lie in one section's raw bytes.
    const auto data = image.offsetOf(*dataRva, *dataSize);
    if (!data)
        return std::nullopt;
    error = PeVersionError::None;
    return b.mid(*data, *dataSize);
}

// One block of the version resource: length, value length, type, key, value, children.
struct Block {
    qint64 start = 0;
    qint64 end = 0;  // start + length
    quint16 valueLength = 0;
    quint16 type = 0;  // 1: text value
    QString key;
    qint64 valueStart = 0;
    qint64 childrenStart = 0;
};

// Rounds offset up to a multiple of 4 counted from base: with base 0, 6 becomes 8 and 8 stays 8.
qint64 align4(qint64 offset, qint64 base) { return base + ((offset - base + 3) & ~qint64(3)); }

// A UTF-16 text from the offset up to its NUL or the limit; *next is just past it.
QString readUtf16(const Bytes& b, qint64 offset, qint64 limit, qint64* next) {
    QString text;
    qint64 at = offset;
    // Only whole characters before limit are read, so a text with no NUL ends at the limit.
    while (at + 2 <= limit) {
        const auto c = b.u16(at);
        at += 2;
        if (!c || *c == 0)
            break;
        text.append(QChar(*c));
    }
    if (next)
        *next = at;
    return text;
}

std::optional<Block> readBlock(const Bytes& b, qint64 start, qint64 limit, qint64 base) {
    const auto length = b.u16(start), valueLength = b.u16(start + 2), type = b.u16(start + 4);
    // A block shorter than its 6-byte header, or one that runs past its parent, is rejected, which
    // also ends the parent's child list.
    if (!length || !valueLength || !type || *length < 6 || start + *length > limit)
        return std::nullopt;
    Block block;
    block.start = start;
    block.end = start + *length;
    block.valueLength = *valueLength;
    block.type = *type;
    qint64 afterKey = 0;
    block.key = readUtf16(b, start + 6, block.end, &afterKey);
    block.valueStart = std::min(align4(afterKey, base), block.end);
    // A text value's length counts UTF-16 characters, a binary one's bytes.
    const qint64 valueBytes = block.type == 1 ? qint64(block.valueLength) * 2 : block.valueLength;
    // For a text value of length 5 that starts at 40, the children start at align4(50) = 52, or at
    // the block's end if that comes sooner.
    block.childrenStart = std::min(align4(block.valueStart + valueBytes, base), block.end);
    return block;
}

// The blocks directly inside a parent.
std::vector<Block> children(const Bytes& b, const Block& parent, qint64 base) {
    std::vector<Block> list;
    qint64 at = parent.childrenStart;
    // Children follow one another at 4-byte boundaries while a 6-byte header still fits.
    while (at + 6 <= parent.end) {
        const auto child = readBlock(b, at, parent.end, base);
        if (!child)
            break;
        list.push_back(*child);
        at = align4(child->end, base);
    }
    return list;
}

std::optional<PeVersionInfo> parseVersionBlock(const QByteArray& resource) {
    const Bytes b(resource);
    const auto root = readBlock(b, 0, b.size(), 0);
    if (!root || root->key != QLatin1String("VS_VERSION_INFO"))
        return std::nullopt;
    PeVersionInfo info;
    // The fixed part is used only when the value holds 52 bytes and opens with the signature; the
    // version's two words at 8 and 12, such as 0x00020005 and 0x00010000, give 2.5.1.0.
    if (root->valueLength >= 52 && b.u32(root->valueStart) == kFixedInfoSignature) {
        const quint32 ms = b.u32(root->valueStart + 8).value_or(0);
        const quint32 ls = b.u32(root->valueStart + 12).value_or(0);
        info.fixedFileVersion = {quint16(ms >> 16), quint16(ms), quint16(ls >> 16), quint16(ls)};
        info.hasFixedInfo = true;
    }
    // Only the first StringFileInfo block that has a table is used, and only its first table;
    // other groups are passed over.
    for (const Block& group : children(b, *root, 0)) {
        if (group.key != QLatin1String("StringFileInfo"))
            continue;
        const auto tables = children(b, group, 0);
        if (tables.empty())
            continue;
        for (const Block& entry : children(b, tables.front(), 0))
            info.strings.append({entry.key, readUtf16(b, entry.valueStart, entry.end, nullptr)});
        break;
    }
    return info;
}

}  // namespace

// The first value whose key matches exactly, case included.
std::optional<QString> PeVersionInfo::string(const QString& name) const {
    for (const auto& [key, value] : strings)
        if (key == name)
            return value;
    return std::nullopt;
}

std::optional<PeVersionInfo> ParsePeVersionInfo(const QByteArray& image, PeVersionError* error) {
    PeVersionError why = PeVersionError::None;
    std::optional<PeVersionInfo> result;
    const Bytes b(image);
    if (const auto headers = readHeaders(b, why)) {
        if (const auto resource = versionResource(b, *headers, why)) {
            result = parseVersionBlock(*resource);
            // The resource was found but its blocks could not be parsed.
            if (!result)
                why = PeVersionError::Malformed;
        }
    }
    if (error)
        *error = why;
    return result;
}

std::optional<PeVersionInfo> ReadPeVersionInfo(const QString& path, PeVersionError* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxImageSize) {
        if (error)
            *error = PeVersionError::CannotRead;
        return std::nullopt;
    }
    return ParsePeVersionInfo(file.readAll(), error);
}

QString DescribePeVersionError(PeVersionError error) {
    switch (error) {
    case PeVersionError::None: return QString();
    case PeVersionError::CannotRead: return QStringLiteral("The file cannot be read");
    case PeVersionError::NotPe: return QStringLiteral("The file is not a Windows program");
    case PeVersionError::NoVersionResource: return QStringLiteral("The file has no version information");
    case PeVersionError::Malformed: return QStringLiteral("The version information of the file is damaged");
    }
    // A value outside the enum gives an empty text, as None does.
    return QString();
}

}  // namespace platform
