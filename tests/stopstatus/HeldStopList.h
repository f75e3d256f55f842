// A private copy of the licensing tables on a test server whose stop list can be held at its last
// row: that row's product name is read through a function that waits for a named lock, which a
// test takes first. The server has then sent the rows before it and waits, so that a test can
// lose the connection or stop the server while the rows come, never after the last one.
#pragma once

#include "support/TestDb.h"

#include "stopstatus/StopListSql.h"

#include <QString>

namespace stopstatus_test {

inline const QString kHeldDb = QStringLiteral("stoplist_held");

// Makes the database anew on the server that root is connected to: app_user and app_priv as
// app_admin has them (with fees wide enough to pass the list's sum), app as a view of the table
// app_stored whose product 8 is the held one.
void MakeHeldDatabase(support::TestDb& root);

// Fills it with `rows` privileges of product 7 that lapse in January 2024 with a fee of 1,000 and
// a long note (so that the rows before the held one fill the server's buffer and reach the
// client), and one more, the last of the list, of the held product.
void SeedHeldRows(support::TestDb& root, int rows);

// The period that lists every seeded row.
stopstatus::StopListFilter HeldPeriod();

// Fails the test unless the server sends the list's rows as it reads them, which the hold needs
// (a plan through a temporary table would read every row, the held one too, before sending).
void ExpectRowsStreamed(support::TestDb& root);

// Holds the list at its last row from a connection of its own while it lives, or until release().
class ListHold {
public:
    explicit ListHold(const QString& host);
    void release();

private:
    support::TestDb holder_;
    bool held_ = false;
};

// The licensing schema (scripts/sql/schema.sql) on a server of a test's own; tables that exist
// are kept.
void LoadLicensingSchema(support::TestDb& root);

}  // namespace stopstatus_test
