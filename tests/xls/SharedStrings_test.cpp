// The shared string table byte by byte: where SST and CONTINUE records split the strings, the
// flag byte a split string repeats, and the EXTSST offsets a reader jumps to. The table is read
// back here by a small decoder written from the format's rules, not from the writer.
#include "xls/BiffRecords.h"
#include "xls/SharedStrings.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

constexpr qint64 kBase = 5000;  // the stream offset the table starts at, as in a real workbook

struct RawRecord {
    uint16_t type;
    qint64 start;  // stream offset of the record's header
    std::vector<uint8_t> body;
};

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t u32(const uint8_t* p) { return u16(p) | static_cast<uint32_t>(u16(p + 2)) << 16; }

std::vector<RawRecord> records(const xls::MemoryOut& out) {
    std::vector<RawRecord> list;
    const auto& b = out.bytes();
    for (size_t at = 0; at + 4 <= b.size();) {
        const auto* p = reinterpret_cast<const uint8_t*>(b.data() + at);
        const size_t size = u16(p + 2);
        list.push_back({u16(p), kBase + static_cast<qint64>(at), std::vector<uint8_t>(p + 4, p + 4 + size)});
        at += 4 + size;
    }
    return list;
}

// What a reader finds in the SST and its CONTINUE records.
struct Decoded {
    uint32_t references = 0, unique = 0;
    QStringList strings;
    std::vector<qint64> offsets;     // stream offset of each string's head
    std::vector<size_t> splitFlags;  // for each split: the flag byte that opened the next record
    QString fault;                   // a broken rule, if any
    size_t recordsUsed = 0;          // SST + CONTINUE
};

Decoded decodeSst(const std::vector<RawRecord>& recs) {
    Decoded d;
    size_t r = 0, at = 8;
    if (recs.empty() || recs[0].type != xls::kSst) {
        d.fault = "no SST record first";
        return d;
    }
    d.references = u32(recs[0].body.data());
    d.unique = u32(recs[0].body.data() + 4);
    auto left = [&] { return recs[r].body.size() - at; };
    auto nextRecord = [&]() -> bool {
        if (++r >= recs.size() || recs[r].type != xls::kContinue)
            return false;
        at = 0;
        return true;
    };
    for (uint32_t i = 0; i < d.unique && d.fault.isEmpty(); ++i) {
        if (left() == 0 && !nextRecord()) {
            d.fault = QStringLiteral("string %1 missing").arg(i);
            break;
        }
        if (left() < 3) {
            d.fault = QStringLiteral("head of string %1 split").arg(i);
            break;
        }
        d.offsets.push_back(recs[r].start + 4 + static_cast<qint64>(at));
        size_t chars = u16(&recs[r].body[at]);
        bool wide = recs[r].body[at + 2] & 1;
        at += 3;
        if (chars > 0 && left() < (wide ? 2u : 1u))
            d.fault = QStringLiteral("string %1 parted from its first character").arg(i);
        QString s;
        while (chars > 0 && d.fault.isEmpty()) {
            if (left() == 0) {
                if (!nextRecord()) {
                    d.fault = QStringLiteral("string %1 cut short").arg(i);
                    break;
                }
                wide = recs[r].body[0] & 1;  // a split string repeats its flag byte
                d.splitFlags.push_back(recs[r].body[0]);
                at = 1;
            }
            const size_t size = wide ? 2 : 1;
            if (left() < size) {
                d.fault = QStringLiteral("a character of string %1 split").arg(i);
                break;
            }
            s += QChar(wide ? u16(&recs[r].body[at]) : recs[r].body[at]);
            at += size;
            --chars;
        }
        d.strings << s;
    }
    if (d.fault.isEmpty() && left() != 0)
        d.fault = "bytes after the last string";
    d.recordsUsed = r + 1;
    return d;
}

struct Written {
    std::vector<RawRecord> recs;
    Decoded sst;
};

Written writeTable(const QStringList& texts) {
    xls::SharedStrings table;
    for (const QString& t : texts)
        table.add(t);
    xls::MemoryOut out(kBase);
    xls::WriteSst(out, table);
    Written w{records(out), {}};
    w.sst = decodeSst(w.recs);
    return w;
}

}  // namespace

TEST(SharedStrings, RecordsSplitAtTheLimitAndSplitStringsRepeatTheirFlag) {
    // After the 8-byte SST head: one narrow string that leaves 12 bytes, then the one that crosses.
    const QString filler = QString(8201, QLatin1Char('a'));
    struct Case {
        const char* name;
        QString crossing;
        uint8_t flag;        // the flag byte that opens the CONTINUE record
        size_t sstBodySize;  // where the SST record ends
    };
    const Case cases[] = {
        // 3-byte head + 9 characters fill the SST to the limit; 91 go on after a 0 flag.
        {"narrow", QString(100, QLatin1Char('b')), 0x00, 8224},
        // Head + 4 Korean characters (8 bytes); the odd byte left stays unused so that no
        // character is split, and the other 38 go on after a flag byte of 1.
        {"Korean", QStringLiteral("가나다라마바사아자차카타파하").repeated(3), 0x01, 8223},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Written w = writeTable({filler, c.crossing, QStringLiteral("끝")});
        ASSERT_TRUE(w.sst.fault.isEmpty()) << w.sst.fault.toStdString();
        EXPECT_EQ(w.sst.strings, (QStringList{filler, c.crossing, QStringLiteral("끝")}));
        ASSERT_GE(w.recs.size(), 3u);
        EXPECT_EQ(w.recs[0].body.size(), c.sstBodySize);
        EXPECT_EQ(w.recs[1].type, xls::kContinue);
        EXPECT_EQ(w.sst.splitFlags, std::vector<size_t>{c.flag});
        EXPECT_EQ(w.recs[1].body[0], c.flag);
        EXPECT_EQ(w.sst.recordsUsed, 2u);
        EXPECT_EQ(w.recs[2].type, xls::kExtSst);
    }
}

TEST(SharedStrings, AHeadThatWouldBeCutStartsTheNextRecordWithoutAFlag) {
    // 8-byte SST head + (3 + 8211) leaves 2 bytes: too few for a head and its first character.
    const QString filler = QString(8211, QLatin1Char('a'));
    const Written w = writeTable({filler, QStringLiteral("다음"), QStringLiteral("x")});
    ASSERT_TRUE(w.sst.fault.isEmpty()) << w.sst.fault.toStdString();
    EXPECT_EQ(w.sst.strings, (QStringList{filler, QStringLiteral("다음"), QStringLiteral("x")}));
    EXPECT_EQ(w.recs[0].body.size(), 8222u);
    EXPECT_TRUE(w.sst.splitFlags.empty());
    // The CONTINUE record begins with the string's own head: 2 characters, wide.
    ASSERT_EQ(w.recs[1].type, xls::kContinue);
    EXPECT_EQ(std::vector<uint8_t>(w.recs[1].body.begin(), w.recs[1].body.begin() + 3),
              (std::vector<uint8_t>{2, 0, 1}));
    EXPECT_EQ(w.sst.offsets[1], w.recs[1].start + 4);
}

TEST(SharedStrings, LongTablesSplitEverywhereAndReadBackWhole) {
    // Strings of every length up to 40,000 characters (cut to the 32,767 a cell holds), narrow
    // and Korean, so splits fall inside strings, right after heads and at every odd offset.
    QStringList texts;
    for (int i = 0; i < 400; ++i) {
        const int len = (i * 7919) % 2000 + 1 + (i % 97 == 0 ? 38000 : 0);
        const QString unit = i % 3 ? QStringLiteral("가나다") : QStringLiteral("abc");
        texts << QString::number(i) + unit.repeated(len / 3 + 1).left(len);
    }
    texts << texts[5] << texts[6];  // repeats are stored once
    const Written w = writeTable(texts);
    ASSERT_TRUE(w.sst.fault.isEmpty()) << w.sst.fault.toStdString();
    EXPECT_EQ(w.sst.references, 402u);
    EXPECT_EQ(w.sst.unique, 400u);
    ASSERT_EQ(w.sst.strings.size(), 400);
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(w.sst.strings[i], texts[i].left(32767)) << i;
    for (size_t r = 0; r < w.sst.recordsUsed; ++r)
        EXPECT_LE(w.recs[r].body.size(), xls::kMaxRecordData);
    EXPECT_GT(w.sst.recordsUsed, 50u);
}

TEST(SharedStrings, ExtSstPointsAtTheFirstStringOfEveryBucket) {
    for (int count : {1, 8, 9, 3000}) {
        SCOPED_TRACE(count);
        QStringList texts;
        for (int i = 0; i < count; ++i)
            texts << QStringLiteral("고객%1 ").arg(i).repeated(i % 50 + 1);
        const Written w = writeTable(texts);
        ASSERT_TRUE(w.sst.fault.isEmpty()) << w.sst.fault.toStdString();
        ASSERT_EQ(w.recs.size(), w.sst.recordsUsed + 1);
        const RawRecord& ext = w.recs.back();
        ASSERT_EQ(ext.type, xls::kExtSst);

        const uint32_t perBucket = u16(ext.body.data());
        EXPECT_EQ(perBucket, static_cast<uint32_t>(std::max(8, count / 128 + 1)));
        const size_t buckets = (static_cast<size_t>(count) + perBucket - 1) / perBucket;
        ASSERT_EQ(ext.body.size(), 2 + 8 * buckets);
        EXPECT_LE(buckets, 128u);
        for (size_t b = 0; b < buckets; ++b) {
            const uint8_t* e = ext.body.data() + 2 + 8 * b;
            const qint64 streamOffset = u32(e);
            const uint16_t inRecord = u16(e + 4);
            SCOPED_TRACE(b);
            EXPECT_EQ(streamOffset, w.sst.offsets[b * perBucket]);
            // The offset within the record counts from the record's header, which is an SST or
            // CONTINUE record.
            const auto owner = std::find_if(w.recs.begin(), w.recs.end(), [&](const RawRecord& r) {
                return r.start == streamOffset - inRecord;
            });
            ASSERT_NE(owner, w.recs.end());
            EXPECT_TRUE(owner->type == xls::kSst || owner->type == xls::kContinue);
            EXPECT_EQ(u16(e + 6), 0);
        }
    }
}
