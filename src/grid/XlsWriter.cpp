#include "grid/XlsWriter.h"

#include "grid/CompoundFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace grid::xls {

namespace {

// Record types of the BIFF8 format.
enum Record : uint16_t {
    kBof = 0x0809,
    kEof = 0x000A,
    kCodePage = 0x0042,
    kWindow1 = 0x003D,
    kDateMode = 0x0022,
    kFont = 0x0031,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kBoundSheet = 0x0085,
    kSst = 0x00FC,
    kContinue = 0x003C,
    kExtSst = 0x00FF,
    kDefColWidth = 0x0055,
    kColInfo = 0x007D,
    kDimensions = 0x0200,
    kNumber = 0x0203,
    kRk = 0x027E,
    kLabelSst = 0x00FD,
    kBlank = 0x0201,
    kWindow2 = 0x023E,
};

constexpr size_t kMaxRecordData = 8224;
constexpr int kMaxTextChars = 32767;  // the most a cell holds
constexpr uint16_t kXfDefault = 15;
constexpr uint16_t kXfBold = 16;
constexpr size_t kBufferSize = 1 << 16;

// Little-endian record bytes, built in a small reusable buffer.
class Bytes {
public:
    void clear() { data_.clear(); }
    Bytes& u8(uint8_t v) { data_.push_back(static_cast<char>(v)); return *this; }
    Bytes& u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& f64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return u32(static_cast<uint32_t>(bits)).u32(static_cast<uint32_t>(bits >> 32));
    }
    Bytes& raw(const char* p, size_t n) { data_.insert(data_.end(), p, p + n); return *this; }
    // A short name: one-byte length, then the characters (8-bit when they all fit).
    Bytes& shortText(const QString& s) {
        u8(static_cast<uint8_t>(s.size()));
        return chars(s);
    }
    Bytes& chars(const QString& s) {
        const bool wide = std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() > 0xFF; });
        u8(wide ? 1 : 0);
        for (QChar c : s) {
            if (wide)
                u16(c.unicode());
            else
                u8(static_cast<uint8_t>(c.unicode()));
        }
        return *this;
    }
    const char* data() const { return data_.data(); }
    size_t size() const { return data_.size(); }

private:
    std::vector<char> data_;
};

// Where records go: the compound file's stream, or the temporary file that holds the sheet.
class RecordOut {
public:
    virtual ~RecordOut() = default;
    virtual void write(const void* data, size_t size) = 0;
    virtual qint64 pos() const = 0;

    void record(uint16_t type, const Bytes& body) { record(type, body.data(), body.size()); }
    void record(uint16_t type, const char* body, size_t size) {
        char head[4] = {static_cast<char>(type & 0xFF), static_cast<char>(type >> 8),
                        static_cast<char>(size & 0xFF), static_cast<char>(size >> 8)};
        write(head, 4);
        if (size)
            write(body, size);
    }
};

class StreamOut : public RecordOut {
public:
    explicit StreamOut(CompoundFileWriter& cf) : cf_(cf) {}
    void write(const void* data, size_t size) override { cf_.write(data, size); }
    qint64 pos() const override { return cf_.streamPos(); }

private:
    CompoundFileWriter& cf_;
};

class FileOut : public RecordOut {
public:
    explicit FileOut(QFile& file) : file_(file) { buffer_.reserve(kBufferSize); }
    void write(const void* data, size_t size) override {
        const char* p = static_cast<const char*>(data);
        if (buffer_.size() + size > kBufferSize)
            flush();
        buffer_.insert(buffer_.end(), p, p + size);
        pos_ += static_cast<qint64>(size);
    }
    qint64 pos() const override { return pos_; }
    bool flush() {
        if (!buffer_.empty() &&
            file_.write(buffer_.data(), static_cast<qint64>(buffer_.size())) != static_cast<qint64>(buffer_.size()))
            failed_ = true;
        buffer_.clear();
        return !failed_;
    }
    bool failed() const { return failed_; }

private:
    QFile& file_;
    std::vector<char> buffer_;
    qint64 pos_ = 0;
    bool failed_ = false;
};

// The shared string table: each distinct text once, in its encoded form, with an open-addressed
// index over it, so that its memory stays below what the strings take in the file.
class SharedStrings {
public:
    uint32_t add(const QString& text) {
        encode(text);
        if ((count_ + 1) * 2 > table_.size())
            grow();
        const uint32_t h = hash(scratch_.data(), scratch_.size());
        const size_t mask = table_.size() - 1;
        ++references_;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            Slot& slot = table_[i];
            if (slot.index == 0) {
                offsets_.push_back(store());
                slot = {h, ++count_};
                return count_ - 1;
            }
            if (slot.hash == h && sameAsScratch(slot.index - 1))
                return slot.index - 1;
        }
    }
    uint32_t uniqueCount() const { return count_; }
    uint32_t references() const { return references_; }
    // The encoded string i: 2-byte length, flags, characters.
    const char* entry(uint32_t i, size_t* size) const {
        const uint64_t at = offsets_[i];
        const char* p = chunks_[at / kChunk].get() + at % kChunk;
        const size_t chars = static_cast<uint8_t>(p[0]) | static_cast<size_t>(static_cast<uint8_t>(p[1])) << 8;
        *size = 3 + chars * (p[2] ? 2 : 1);
        return p;
    }
    // Memory the strings take.
    size_t bytes() const { return chunks_.size() * kChunk; }

private:
    // Strings are kept in fixed blocks (an entry never spans two), so that growing never copies.
    static constexpr size_t kChunk = size_t(1) << 20;

    uint64_t store() {
        if (chunks_.empty() || used_ + scratch_.size() > kChunk) {
            chunks_.push_back(std::make_unique<char[]>(kChunk));
            used_ = 0;
        }
        std::memcpy(chunks_.back().get() + used_, scratch_.data(), scratch_.size());
        const uint64_t at = (chunks_.size() - 1) * kChunk + used_;
        used_ += scratch_.size();
        return at;
    }

    struct Slot {
        uint32_t hash = 0;
        uint32_t index = 0;  // entry + 1; 0 = free
    };

    // Characters as 8-bit when they all fit, otherwise as UTF-16LE.
    void encode(const QString& text) {
        const qsizetype n = std::min<qsizetype>(text.size(), kMaxTextChars);
        const ushort* u = text.utf16();
        bool wide = false;
        for (qsizetype i = 0; i < n && !wide; ++i)
            wide = u[i] > 0xFF;
        scratch_.resize(3 + static_cast<size_t>(n) * (wide ? 2 : 1));
        char* p = scratch_.data();
        p[0] = static_cast<char>(n & 0xFF);
        p[1] = static_cast<char>(n >> 8);
        p[2] = wide ? 1 : 0;
        p += 3;
        if (wide) {
            for (qsizetype i = 0; i < n; ++i) {
                *p++ = static_cast<char>(u[i] & 0xFF);
                *p++ = static_cast<char>(u[i] >> 8);
            }
        } else {
            for (qsizetype i = 0; i < n; ++i)
                *p++ = static_cast<char>(u[i]);
        }
    }
    bool sameAsScratch(uint32_t i) const {
        size_t n;
        const char* p = entry(i, &n);
        return n == scratch_.size() && std::memcmp(p, scratch_.data(), n) == 0;
    }
    // Eight bytes at a time: the texts of a sheet are short, and this runs once per text cell.
    static uint32_t hash(const char* p, size_t n) {
        uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            h = (h ^ w) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 29;
        }
        uint64_t tail = 0;
        std::memcpy(&tail, p + i, n - i);
        h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 32;
        return static_cast<uint32_t>(h);
    }
    void grow() {
        std::vector<Slot> table(std::max<size_t>(1024, table_.size() * 2));
        const size_t mask = table.size() - 1;
        for (const Slot& s : table_) {
            if (s.index == 0)
                continue;
            size_t j = s.hash & mask;
            while (table[j].index)
                j = (j + 1) & mask;
            table[j] = s;
        }
        table_.swap(table);
    }

    std::vector<std::unique_ptr<char[]>> chunks_;
    size_t used_ = 0;
    std::vector<uint64_t> offsets_;
    uint32_t count_ = 0;
    std::vector<Slot> table_;
    std::vector<char> scratch_;
    uint32_t references_ = 0;
};

// Excel's compact number form (RK), when the value survives it exactly.
bool toRk(double v, uint32_t* rk) {
    if (std::nearbyint(v) == v && v >= -536870912.0 && v <= 536870911.0) {
        *rk = (static_cast<uint32_t>(static_cast<int32_t>(v)) << 2) | 2;
        return true;
    }
    const double h = v * 100.0;
    if (std::nearbyint(h) == h && h >= -536870912.0 && h <= 536870911.0 &&
        static_cast<double>(static_cast<int32_t>(h)) / 100.0 == v) {
        *rk = (static_cast<uint32_t>(static_cast<int32_t>(h)) << 2) | 3;
        return true;
    }
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    if ((bits & 0x3FFFFFFFFull) == 0) {
        *rk = static_cast<uint32_t>(bits >> 32);
        return true;
    }
    return false;
}

void writeBof(RecordOut& out, uint16_t kind) {
    Bytes b;
    b.u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0x000100C1).u32(0x00000006);
    out.record(kBof, b);
}

// The sheet's records, written while the shared strings are collected.
bool writeSheet(RecordOut& out, const SheetSource& source, SharedStrings& sst) {
    const int rows = source.rowCount();
    const int cols = source.columnCount();
    Bytes b;
    writeBof(out, 0x0010);
    b.clear();
    b.u16(8);
    out.record(kDefColWidth, b);
    // Column widths and hidden columns, one record per run of equal columns.
    for (int c = 0; c < cols;) {
        const double chars = source.columnWidthChars(c);
        const bool hidden = source.columnHidden(c);
        int last = c;
        while (last + 1 < cols && source.columnWidthChars(last + 1) == chars &&
               source.columnHidden(last + 1) == hidden)
            ++last;
        const double units = std::clamp(std::isfinite(chars) ? chars * 256.0 : 0.0, 0.0, 255.0 * 256.0);
        b.clear();
        b.u16(static_cast<uint16_t>(c)).u16(static_cast<uint16_t>(last));
        b.u16(static_cast<uint16_t>(std::lround(units))).u16(kXfDefault);
        b.u16(hidden ? 0x0001 : 0x0000).u16(0);
        out.record(kColInfo, b);
        c = last + 1;
    }
    b.clear();
    b.u32(0).u32(static_cast<uint32_t>(rows)).u16(0).u16(static_cast<uint16_t>(cols)).u16(0);
    out.record(kDimensions, b);

    char rec[18];
    auto head = [&rec](uint16_t type, uint16_t size, int row, int col, uint16_t xf) {
        const uint16_t v[5] = {type, size, static_cast<uint16_t>(row), static_cast<uint16_t>(col), xf};
        for (int i = 0; i < 5; ++i) {
            rec[2 * i] = static_cast<char>(v[i] & 0xFF);
            rec[2 * i + 1] = static_cast<char>(v[i] >> 8);
        }
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const Cell cell = source.cell(r, c);
            const uint16_t xf = cell.bold ? kXfBold : kXfDefault;
            if (cell.kind == Cell::Number && std::isfinite(cell.number)) {
                uint32_t rk;
                if (toRk(cell.number, &rk)) {
                    head(kRk, 10, r, c, xf);
                    std::memcpy(rec + 10, &rk, 4);  // little-endian hosts only, as everywhere here
                    out.write(rec, 14);
                } else {
                    head(kNumber, 14, r, c, xf);
                    std::memcpy(rec + 10, &cell.number, 8);
                    out.write(rec, 18);
                }
            } else if (cell.kind == Cell::Text && !cell.text.isEmpty()) {
                const uint32_t index = sst.add(cell.text);
                head(kLabelSst, 10, r, c, xf);
                std::memcpy(rec + 10, &index, 4);
                out.write(rec, 14);
            } else if (cell.bold) {
                // An empty heading cell keeps its bold format.
                head(kBlank, 6, r, c, xf);
                out.write(rec, 10);
            }
        }
    }
    b.clear();
    b.u16(0x06B6).u16(0).u16(0).u32(0x40).u16(0).u16(0).u32(0);
    out.record(kWindow2, b);
    out.record(kEof, nullptr, 0);
    return true;
}

void writeFonts(RecordOut& out) {
    Bytes b;
    // Index 4 does not exist in this format: four normal fonts, then the bold one as number 5.
    // Bold is given twice, by weight and by the old flag bit that older readers still look at.
    for (int i = 0; i < 5; ++i) {
        const bool bold = i == 4;
        b.clear();
        b.u16(200).u16(bold ? 1 : 0).u16(0x7FFF).u16(bold ? 700 : 400).u16(0).u8(0).u8(0).u8(0).u8(0);
        b.shortText(QStringLiteral("Arial"));
        out.record(kFont, b);
    }
}

void writeXfs(RecordOut& out) {
    Bytes b;
    auto xf = [&](uint16_t font, uint16_t typeProt, uint8_t align, uint8_t used) {
        b.clear();
        b.u16(font).u16(0).u16(typeProt).u8(align).u8(0).u8(0).u8(used);
        b.u32(0).u32(0).u16(0x20C0);
        out.record(kXf, b);
    };
    xf(0, 0xFFF5, 0x20, 0x00);  // the Normal style
    for (int i = 1; i < 15; ++i)
        xf(0, 0xFFF5, 0x20, 0xF4);
    xf(0, 0x0001, 0x20, 0x00);  // 15: default cell format
    xf(5, 0x0001, 0x20, 0x08);  // 16: bold cell (font differs from the style)
}

// The shared strings, split over CONTINUE records, and the index Excel uses to find them.
void writeSst(RecordOut& out, const SharedStrings& sst) {
    const uint32_t count = sst.uniqueCount();
    const uint32_t perBucket = std::max<uint32_t>(8, count / 128 + 1);
    Bytes ext;
    ext.u16(static_cast<uint16_t>(perBucket));

    std::vector<char> rec;
    rec.reserve(kMaxRecordData);
    uint16_t type = kSst;
    auto put = [&rec](const char* p, size_t n) { rec.insert(rec.end(), p, p + n); };
    auto flushRecord = [&]() {
        out.record(type, rec.data(), rec.size());
        rec.clear();
        type = kContinue;
    };
    Bytes head;
    head.u32(sst.references()).u32(count);
    put(head.data(), head.size());

    for (uint32_t i = 0; i < count; ++i) {
        size_t n;
        const char* s = sst.entry(i, &n);
        const bool wide = s[2] != 0;
        const size_t charSize = wide ? 2 : 1;
        // The 3-byte string head and its first character never part.
        const size_t firstPart = n > 3 ? 3 + charSize : 3;
        if (rec.size() + firstPart > kMaxRecordData)
            flushRecord();
        if (i % perBucket == 0) {
            const size_t inRecord = 4 + rec.size();
            ext.u32(static_cast<uint32_t>(out.pos() + inRecord)).u16(static_cast<uint16_t>(inRecord)).u16(0);
        }
        put(s, 3);
        size_t done = 3;
        while (done < n) {
            size_t room = (kMaxRecordData - rec.size()) / charSize * charSize;
            if (room == 0) {
                flushRecord();
                const char flag = wide ? 1 : 0;  // the characters go on with their own flag byte
                put(&flag, 1);
                room = (kMaxRecordData - 1) / charSize * charSize;
            }
            const size_t take = std::min(room, n - done);
            put(s + done, take);
            done += take;
        }
    }
    flushRecord();
    out.record(kExtSst, ext);
}

// The workbook: global records with the string table, then the sheet copied from its file.
bool writeWorkbook(CompoundFileWriter& cf, const QString& sheetName, const SharedStrings& sst,
                   QFile& sheetFile, qint64 sheetSize) {
    StreamOut out(cf);
    Bytes b;
    writeBof(out, 0x0005);
    b.clear();
    b.u16(1200);  // text is stored as Unicode
    out.record(kCodePage, b);
    b.clear();
    b.u16(0x0168).u16(0x001E).u16(0x3A5C).u16(0x23BE).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258);
    out.record(kWindow1, b);
    b.clear();
    b.u16(0);
    out.record(kDateMode, b);
    writeFonts(out);
    writeXfs(out);
    b.clear();
    b.u16(0x8000).u8(0).u8(0xFF);
    out.record(kStyle, b);

    const qint64 sheetOffsetAt = out.pos() + 4;
    b.clear();
    b.u32(0).u8(0).u8(0).shortText(sheetName);
    out.record(kBoundSheet, b);
    writeSst(out, sst);
    out.record(kEof, nullptr, 0);

    char where[4];
    const uint32_t sheetStart = static_cast<uint32_t>(out.pos());
    std::memcpy(where, &sheetStart, 4);
    cf.patch(sheetOffsetAt, where, 4);

    if (!sheetFile.seek(0))
        return false;
    std::vector<char> chunk(kBufferSize);
    for (qint64 left = sheetSize; left > 0;) {
        const qint64 got = sheetFile.read(chunk.data(), std::min<qint64>(left, kBufferSize));
        if (got <= 0)
            return false;
        cf.write(chunk.data(), static_cast<size_t>(got));
        left -= got;
    }
    return !cf.failed();
}

bool validSheetName(const QString& name) {
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    if (name.isEmpty() || name.size() > 31)
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) { return forbidden.contains(c); });
}

bool fail(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

}  // namespace

bool WriteXls(const QString& path, const QString& sheetName, const SheetSource& source, QString* error) {
    const int rows = source.rowCount();
    const int cols = source.columnCount();
    if (rows < 0 || cols < 0 || rows > kMaxRows || cols > kMaxColumns)
        return fail(error, QStringLiteral("%1 rows x %2 columns exceed the sheet's %3 x %4")
                               .arg(rows).arg(cols).arg(kMaxRows).arg(kMaxColumns));
    if (!validSheetName(sheetName))
        return fail(error, QStringLiteral("invalid sheet name \"%1\"").arg(sheetName));

    // The sheet goes to a scratch file first: the string table it fills must come before it.
    const QString folder = QFileInfo(path).absolutePath();
    QTemporaryFile sheetFile(QDir(folder).filePath(QStringLiteral(".xls-sheet-XXXXXX")));
    if (!sheetFile.open())
        return fail(error, QStringLiteral("cannot create a scratch file in %1: %2").arg(folder, sheetFile.errorString()));
    SharedStrings sst;
    FileOut sheetOut(sheetFile);
    writeSheet(sheetOut, source, sst);
    if (!sheetOut.flush())
        return fail(error, QStringLiteral("cannot write the scratch file: %1").arg(sheetFile.errorString()));
    if (sheetOut.pos() + static_cast<qint64>(sst.bytes()) * 2 > 0xF0000000ll)
        return fail(error, QStringLiteral("the workbook would exceed the size an .XLS file can have"));

    // Written beside the target and renamed at the end, so a failure leaves no file behind and
    // a file of the same name is replaced whole or not at all.
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral(".xls-XXXXXX")));
    if (!file.open())
        return fail(error, QStringLiteral("cannot create a file in %1: %2").arg(folder, file.errorString()));
    CompoundFileWriter cf(file);
    if (!writeWorkbook(cf, sheetName, sst, sheetFile, sheetOut.pos()) || !cf.finish(QStringLiteral("Workbook")) ||
        !file.flush())
        return fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    file.close();
    // A workbook is an ordinary user file, not a private scratch file.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    std::error_code renameError;
    std::filesystem::rename(QFile::encodeName(file.fileName()).toStdString(),
                            QFile::encodeName(path).toStdString(), renameError);
    if (renameError)
        return fail(error, QStringLiteral("cannot save %1: %2").arg(path, QString::fromStdString(renameError.message())));
    file.setAutoRemove(false);  // it is the workbook now
    return true;
}

}  // namespace grid::xls
