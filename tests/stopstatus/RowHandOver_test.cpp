#include "stopstatus/RowHandOver.h"

#include "platform/AnsiCodec.h"

#include "support/QtTestPrinters.h"

#include <QStringList>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using stopstatus::RowHandOver;

namespace {

void addRow(db::RowTexts& rows, const QString& text) {
    platform::CharsetDecoder utf8("utf8mb4");
    const QByteArray bytes = text.toUtf8();
    rows.add(bytes.constData(), static_cast<size_t>(bytes.size()), utf8);
    rows.endRow();
}

// The rows come in order across slices. When the statement starts again while rows read before
// are still waiting to be taken, those are dropped: the window hears of the new start first, then
// takes the rows of the new start, never an old row after it.
TEST(RowHandOver, ANewStartDropsTheRowsNotYetTakenAndTheNewRowsComeAfterIt) {
    RowHandOver handOver;
    QStringList taken;
    auto takeRow = [&](const db::RowView& r) { taken << r[0].toString(); };
    auto startAgain = [&] { taken << QStringLiteral("start again"); };
    // The first row goes over at once; the next gather in the reader's block while it waits.
    db::RowTexts reader;
    for (int i = 1; i <= 200; ++i) {
        addRow(reader, QStringLiteral("old %1").arg(i));
        handOver.offer(reader, db::ReadPoint::AfterRow);
    }
    EXPECT_FALSE(handOver.take(takeRow, startAgain));
    EXPECT_EQ(taken, QStringList{QStringLiteral("old 1")});
    // The reader is about to wait on the server: the rows it gathered go over now, together.
    handOver.offer(reader, db::ReadPoint::BeforeWait);
    EXPECT_EQ(reader.rows(), 0);
    // A slow taker: the slice ends before the rows do.
    const bool left = handOver.take(
        [&](const db::RowView& r) {
            taken << r[0].toString();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        startAgain);
    ASSERT_TRUE(left);
    const qsizetype first = taken.size();
    ASSERT_GT(first, 1);
    ASSERT_LT(first, 200);

    // The connection is lost: the reader's block goes with the attempt, and a new one reads.
    handOver.restart();
    db::RowTexts again;
    for (int i = 1; i <= 3; ++i) {
        addRow(again, QStringLiteral("new %1").arg(i));
        handOver.offer(again, db::ReadPoint::AfterRow);
    }
    while (handOver.take(takeRow, startAgain)) {}
    handOver.offer(again, db::ReadPoint::AtEnd);
    while (handOver.take(takeRow, startAgain)) {}
    QStringList expected;
    for (int i = 1; i <= first; ++i)
        expected << QStringLiteral("old %1").arg(i);
    expected << QStringLiteral("start again") << QStringLiteral("new 1") << QStringLiteral("new 2")
             << QStringLiteral("new 3");
    EXPECT_EQ(taken, expected);
}

// A reader faster than the window: it waits while a block's worth of rows waits, and the rows
// left in its block at the end go over too, every row once and in order.
TEST(RowHandOver, EveryRowArrivesOnceInOrderFromAFasterReader) {
    RowHandOver handOver;
    constexpr int kRows = 3 * RowHandOver::kMaxWaiting + 7;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        db::RowTexts reader;
        for (int i = 0; i < kRows; ++i) {
            addRow(reader, QString::number(i));
            handOver.offer(reader, db::ReadPoint::AfterRow);
        }
        handOver.offer(reader, db::ReadPoint::AtEnd);
        done = true;
    });
    std::vector<int> taken;
    auto takeRow = [&](const db::RowView& r) { taken.push_back(r[0].toString().toInt()); };
    for (;;) {
        const bool finished = done;  // read before: a take after the end sees every row
        const bool more = handOver.take(takeRow, [] { FAIL() << "no new start"; });
        if (finished && !more)
            break;
        if (!more)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    worker.join();
    ASSERT_EQ(int(taken.size()), kRows);
    for (int i = 0; i < kRows; ++i)
        ASSERT_EQ(taken[size_t(i)], i);
}

}  // namespace
