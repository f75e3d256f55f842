// The claim a window holds while its user works on a privilege (a stop text box or the call script
// open), so that two staff members on one list don't telephone the same customer: at most one at a
// time, taken before the work starts and given up when it ends. A row another staff member claims
// is refused with a floating message. Without claims (an old server, a source without them) every
// row may be worked on, as before.
#pragma once

#include "stopstatus/StopListSource.h"

#include <optional>

namespace stopstatus {

// What the user is told when another staff member works on the privilege (holder: who, where the
// server could say).
QString ClaimedByOtherText(const QString& holder);
// What the user is told when the connection was made anew and another staff member took the claim
// meanwhile.
QString ClaimLostText(const QString& holder);

class RowClaims {
public:
    explicit RowClaims(StopListSource& source) : source_(&source) {}
    RowClaims(const RowClaims&) = delete;
    RowClaims& operator=(const RowClaims&) = delete;

    // Claims the privilege for the work about to start, giving up an earlier claim first. False,
    // after saying so with a floating message, when another staff member holds it; true when it
    // is claimed or claims are unavailable.
    bool take(const StopKey& key);
    // Gives up the open claim (none: nothing happens).
    void release();
    // Whether the open claim still stands before its work goes on (or no claim is open), asked of
    // the server: a claim lost with its connection is taken again; false, after saying so, when
    // another staff member has it by then.
    bool keep();
    // The same, asked only when the source's connection was made anew since the claim was taken
    // (after a statement that would have remade it).
    bool keepIfReconnected();
    const std::optional<StopKey>& open() const { return open_; }

private:
    StopListSource* source_;
    std::optional<StopKey> open_;
    long connection_ = 0;  // the source's claim connection when the open claim was taken
};

// A claim for the length of a scope: taken at construction, given up at its end.
class ClaimScope {
public:
    ClaimScope(RowClaims& claims, const StopKey& key) : claims_(claims), granted_(claims.take(key)) {}
    ~ClaimScope() {
        if (granted_)
            claims_.release();
    }
    ClaimScope(const ClaimScope&) = delete;
    ClaimScope& operator=(const ClaimScope&) = delete;
    bool granted() const { return granted_; }

private:
    RowClaims& claims_;
    bool granted_;
};

}  // namespace stopstatus
