/*
 * Checks Recordset, an in-memory table of named text fields. Fields are appended while it is
 * closed, Open starts it, AddNew and SetValue fill rows, and Update finishes them. MoveFirst and
 * MoveNext then walk a cursor to Eof. Name lookups ignore case, and misuse raises an AppError
 * whose number is compared with the class's error constants.
 */
#include "db/Recordset.h"

#include "platform/AppError.h"

#include "support/QtTestPrinters.h"

#include <gtest/gtest.h>

using db::Recordset;

namespace {

// The first row's values are set out of field order, and the second row leaves city unset. Update
// is called once, after the last AddNew, yet both rows are counted. MoveFirst rewinds the cursor
// to row one.
Recordset twoByTwo() {
    Recordset rs;
    rs.AppendField(QStringLiteral("Name"), 10);
    rs.AppendField(QStringLiteral("city"), 20);
    rs.Open();
    rs.AddNew();
    rs.SetValue(1, u"Seoul");
    rs.SetValue(0, u"김");
    rs.AddNew();
    rs.SetValue(0, u"Lee");
    rs.Update();
    rs.MoveFirst();
    return rs;
}

TEST(Recordset, RowsAreReadInOrderByPositionOrNameWithoutCase) {
    Recordset rs = twoByTwo();
    EXPECT_EQ(rs.State(), 1);
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.Fields(QStringLiteral("NAME")).Value(), QStringLiteral("김"));
    EXPECT_EQ(rs.Fields(1).Value(), QStringLiteral("Seoul"));
    EXPECT_EQ(rs.Fields(1).DefinedSize(), 20);
    rs.MoveNext();
    EXPECT_EQ(rs.Fields(0).Value(), QStringLiteral("Lee"));
    EXPECT_EQ(rs.Fields(1).Value(), QString()) << "a value never set reads empty";
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    rs.MoveFirst();
    EXPECT_EQ(rs.Fields(0).Value(), QStringLiteral("김"));
    rs.Close();
    EXPECT_EQ(rs.State(), 0);
}

TEST(Recordset, BadAccessRaisesInsteadOfGuessing) {
    Recordset rs = twoByTwo();
    EXPECT_EQ(support::ErrorNumberOf([&] { rs.Fields(QStringLiteral("nope")); }), Recordset::kErrNotFound);
    // Index 2 is one past the two fields. Out-of-range positions give the same error as an unknown
    // name.
    EXPECT_EQ(support::ErrorNumberOf([&] { rs.Fields(2); }), Recordset::kErrNotFound);
    EXPECT_EQ(support::ErrorNumberOf([&] { rs.Fields(-1); }), Recordset::kErrNotFound);
    rs.MoveNext();
    rs.MoveNext();
    // After two MoveNext calls the cursor sits at Eof, so reading a value or moving on raises
    // kErrNoCurrentRow.
    EXPECT_EQ(support::ErrorNumberOf([&] { rs.Fields(0).Value(); }), Recordset::kErrNoCurrentRow);
    EXPECT_EQ(support::ErrorNumberOf([&] { rs.MoveNext(); }), Recordset::kErrNoCurrentRow);
    EXPECT_EQ(support::ErrorNumberOf([&] { rs.AppendField(QStringLiteral("late"), 1); }),
              Recordset::kErrOpen);
    rs.Close();
    EXPECT_EQ(support::ErrorNumberOf([&] { rs.Eof(); }), Recordset::kErrClosed);
    EXPECT_EQ(support::ErrorNumberOf([&] { rs.Fields(0).Value(); }), Recordset::kErrClosed);

    // The duplicate check ignores case, just as lookup does, so "A.X" clashes with "a.x".
    Recordset dup;
    dup.AppendField(QStringLiteral("a.x"), 1);
    EXPECT_EQ(support::ErrorNumberOf([&] { dup.AppendField(QStringLiteral("A.X"), 1); }),
              Recordset::kErrDuplicate);
}

TEST(Recordset, AnEmptyTableIsAtEofAtOnce) {
    Recordset rs;
    rs.AppendField(QStringLiteral("x"), 1);
    rs.Open();
    // Update with no AddNew before it leaves zero rows, and the cursor starts at Eof.
    rs.Update();
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.RecordCount(), 0);
}

}  // namespace
