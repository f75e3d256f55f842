// A stop-status grid holding rows as a query leaves them, for tests that need no server.
#pragma once

#include "stopstatus/StopListRows.h"
#include "stopstatus/modStopList.h"

#include "grid/SpreadGrid.h"

namespace stopstatus_test {

class SeededStopList {
public:
    SeededStopList() { stopstatus::DesignMainGrid(sp); }

    // Appends a listed row (its key made up from the row number).
    void add(const QString& program, const QString& handler, const QString& reason, const QString& fee) {
        using namespace stopstatus;
        const int r = sp.maxRows() + 1;
        sp.setMaxRows(r);
        sp.setText(kColAppId, r, QString::number(r));
        sp.setText(kColAppName, r, program);
        sp.setText(kColUserId, r, QStringLiteral("user%1").arg(r));
        sp.setText(kColFee, r, fee);
        FeeSum amount;
        amount.add(fee);
        StopListRows::KeepFee(*sp.spreadModel(), r - 1, amount);  // as the list's fill keeps it
        sp.setText(kColStopName, r, handler);
        sp.setText(kColStopReason, r, reason);
        sp.setText(kColStopExcept, r, QStringLiteral("0"));
    }

    grid::SpreadGrid sp;
};

}  // namespace stopstatus_test
