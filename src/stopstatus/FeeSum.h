// The monthly fees of the stop list added up exactly in decimal. Fees are stored with cents
// (DECIMAL(12,2)); a binary floating-point sum drifts, so that 24 fees of 33,000.09 and one of
// 0.34 would show 792,002 where the true total 792,002.50 shows 792,003.
#pragma once

#include <QString>
#include <compare>

namespace stopstatus {

class FeeSum {
public:
    FeeSum() = default;

    // Adds a fee as the list holds it: its leading number, as the list reads every number
    // ("55000.10", "" and text without a number count 0). Fees are kept to nine decimal places;
    // an amount beyond any fee (10^28 or more) raises error 6 (overflow).
    void add(const QString& feeText);
    FeeSum& operator+=(const FeeSum& other);

    // Whole units, rounded half away from zero, with thousands separators ("1,234,568"): the
    // figure the status bar shows.
    QString text() const;
    // The same whole units as a number.
    double rounded() const;
    double toDouble() const;
    // This amount as a fraction of total (0.25 for a quarter); 0 when total is 0.
    double shareOf(const FeeSum& total) const;

    std::strong_ordering operator<=>(const FeeSum& other) const { return units_ <=> other.units_; }
    bool operator==(const FeeSum& other) const = default;

private:
    __int128 units_ = 0;  // the amount in units of 10^-9
};

}  // namespace stopstatus
