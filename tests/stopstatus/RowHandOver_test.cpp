#include "stopstatus/RowHandOver.h"

#include "platform/AnsiCodec.h"

#include "support/QtTestPrinters.h"

#include <QStringList>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

using stopstatus::RowHandOver;

namespace {

void push(RowHandOver& handOver, const QString& text) {
    platform::CharsetDecoder utf8("utf8mb4");
    const QByteArray bytes = text.toUtf8();
    db::RowTexts row;
    row.add(bytes.constData(), static_cast<size_t>(bytes.size()), utf8);
    row.endRow();
    handOver.push(row.row(0));
}

// The rows come in order across slices. When the statement starts again while rows read before
// are still waiting to be taken, those are dropped: the window hears of the new start first, then
// takes the rows of the new start, never an old row after it.
TEST(RowHandOver, ANewStartDropsTheRowsNotYetTakenAndTheNewRowsComeAfterIt) {
    RowHandOver handOver;
    for (int i = 1; i <= 200; ++i)
        push(handOver, QStringLiteral("old %1").arg(i));
    QStringList taken;
    auto startAgain = [&] { taken << QStringLiteral("start again"); };
    // A slow taker: the slice ends before the rows do.
    const bool left = handOver.take(
        [&](const db::RowView& r) {
            taken << r[0].toString();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        startAgain);
    ASSERT_TRUE(left);
    const qsizetype first = taken.size();
    ASSERT_GT(first, 0);
    ASSERT_LT(first, 200);

    handOver.restart();
    for (int i = 1; i <= 3; ++i)
        push(handOver, QStringLiteral("new %1").arg(i));
    while (handOver.take([&](const db::RowView& r) { taken << r[0].toString(); }, startAgain)) {}
    QStringList expected;
    for (int i = 1; i <= first; ++i)
        expected << QStringLiteral("old %1").arg(i);
    expected << QStringLiteral("start again") << QStringLiteral("new 1") << QStringLiteral("new 2")
             << QStringLiteral("new 3");
    EXPECT_EQ(taken, expected);
}

}  // namespace
