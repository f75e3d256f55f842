#include "stopstatus/RowClaims.h"

#include "forms/modFloatMsg.h"

namespace stopstatus {

namespace {

// Long enough to be read, and closed by a click; it never blocks the window.
constexpr int kRefusalShownMs = 2500;

void sayClaimedByOther(const QString& holder) {
    forms::ShowFloatMsg(ClaimedByOtherText(holder), kRefusalShownMs, 0);
}

}  // namespace

QString ClaimedByOtherText(const QString& holder) {
    QString text = QStringLiteral("다른 직원이 이 고객을 처리하고 있습니다.");
    if (!holder.isEmpty())
        text += QStringLiteral(" (") + holder + QLatin1Char(')');
    return text;
}

QString ClaimLostText(const QString& holder) {
    QString text = QStringLiteral(
        "서버에 다시 연결하는 동안 다른 직원이 이 고객을 맡아 처리 표시를 다시 하지 못했습니다.");
    if (!holder.isEmpty())
        text += QStringLiteral(" (") + holder + QLatin1Char(')');
    return text;
}

bool RowClaims::take(const StopKey& key) {
    release();
    const ClaimAnswer answer = source_->claim(key);
    switch (answer.outcome) {
    case ClaimAnswer::Outcome::Taken:
        open_ = key;
        connection_ = source_->claimConnection();
        return true;
    case ClaimAnswer::Outcome::HeldByOther: sayClaimedByOther(answer.holder); return false;
    case ClaimAnswer::Outcome::Unavailable: return true;
    }
    return true;
}

void RowClaims::release() {
    if (!open_)
        return;
    const StopKey key = *open_;
    open_.reset();
    // A connection made anew holds nothing of ours: nothing to give up.
    if (source_->claimConnection() == connection_)
        source_->releaseClaim(key);
}

bool RowClaims::keepIfReconnected() {
    if (!open_ || source_->claimConnection() == connection_)
        return true;
    return keep();
}

bool RowClaims::keep() {
    if (!open_)
        return true;
    const ClaimAnswer answer = source_->claim(*open_);
    switch (answer.outcome) {
    case ClaimAnswer::Outcome::Taken: connection_ = source_->claimConnection(); return true;
    case ClaimAnswer::Outcome::HeldByOther:
        open_.reset();
        forms::ShowFloatMsg(ClaimLostText(answer.holder), kRefusalShownMs, 0);
        return false;
    case ClaimAnswer::Outcome::Unavailable:
        // Not asked (the server is away again) or no claims any more: the work goes on as
        // without them, and the next look tries again.
        return true;
    }
    return true;
}

}  // namespace stopstatus
