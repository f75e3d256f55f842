// The monthly fees of the stop list added up exactly in decimal. Fees are stored with cents
// (DECIMAL(12,2)); a binary floating-point sum drifts, so that 24 fees of 33,000.09 and one of
// 0.34 would show 792,002 where the true total 792,002.50 shows 792,003.
#pragma once

#include <QString>
#include <compare>
#include <cstdint>

namespace stopstatus {

class FeeSum {
public:
    FeeSum() = default;

    // Adds a fee as the list holds it: its leading number, as the list reads every number
    // ("55000.10", "" and text without a number count 0). Fees are kept to nine decimal places;
    // an amount beyond any fee (10^18 or more) raises error 6 (overflow), as does a sum that
    // grows past 4 * 10^18.
    void add(QStringView feeText);
    FeeSum& operator+=(const FeeSum& other);

    // Whole units, rounded half away from zero, with thousands separators ("1,234,568"): the
    // figure the status bar shows.
    QString text() const;
    // The same whole units as a number.
    double rounded() const;
    double toDouble() const;
    // This amount as a fraction of total (0.25 for a quarter); 0 when total is 0.
    double shareOf(const FeeSum& total) const;

    // (whole, nanos) compares as the amount does, since nanos is never negative.
    std::strong_ordering operator<=>(const FeeSum& other) const = default;
    bool operator==(const FeeSum& other) const = default;

    // The amount is whole_ + nanos_ / 10^9 with 0 <= nanos_ < 10^9: -0.4 is (-1, 600000000).
    // Two standard integers rather than a 128-bit one, which not every compiler has.
    struct Parts {
        std::int64_t whole = 0;
        std::int64_t nanos = 0;
        auto operator<=>(const Parts&) const = default;
    };
    // The amount as its two parts, to be kept elsewhere (a row of the list) and taken back as it was.
    Parts parts() const { return parts_; }
    static FeeSum FromParts(Parts parts) {
        FeeSum f;
        f.parts_ = parts;
        return f;
    }

private:
    Parts parts_;
};

}  // namespace stopstatus
