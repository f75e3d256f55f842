#include "stopstatus/StopInfoEdit.h"

#include "stopstatus/RowClaims.h"
#include "stopstatus/StopListColumns.h"
#include "stopstatus/StopListRows.h"
#include "stopstatus/StopReasonBreakdown.h"

#include "forms/modFloatMsg.h"
#include "forms/modMsgBox.h"
#include "grid/SpreadGrid.h"
#include "platform/AnsiCodec.h"
#include "platform/UiService.h"
#include "util/VbConvert.h"

#include <QRegularExpression>

namespace stopstatus {

namespace {

const QString kEditTitle = QStringLiteral("자료 수정");

// The stop field a column of the list edits; nothing for the other columns.
std::optional<StopField> fieldOf(int col) {
    switch (col) {
    case kColStopName: return StopField::Handler;
    case kColStopReason: return StopField::Reason;
    case kColStopExcept: return StopField::Except;
    default: return std::nullopt;
    }
}

bool survives(const QString& text, const QByteArray& charset) {
    const QByteArray bytes = platform::EncodeCharset(text, charset);
    return platform::DecodeCharset(bytes.constData(), bytes.size(), charset) == text;
}

// The characters of text that don't survive a round trip through one of the character sets.
QString lostCharacters(const QString& text, const QList<QByteArray>& charsets) {
    QString lost;
    for (uint c : text.toUcs4()) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        for (const QByteArray& cs : charsets)
            if (!survives(one, cs) && !lost.contains(one))
                lost += one;
    }
    return lost;
}

}  // namespace

StopTextCheck CheckStopText(const StopTextRules& rules, const QString& text) {
    using Verdict = StopTextCheck::Verdict;
    bool storable = true;
    for (const QByteArray& cs : rules.charsets)
        storable = storable && survives(text, cs);
    if (!storable) {
        const QString lost = lostCharacters(text, rules.charsets);
        return {Verdict::Refused, QStringLiteral("저장할 수 없는 문자가 있습니다") +
                                      (lost.isEmpty() ? QString() : QStringLiteral(": ") + lost) +
                                      QStringLiteral("\r\n\r\n해당 문자를 빼고 다시 입력하세요.")};
    }
    // Longer text would be refused by a strict server and cut by any other.
    const qsizetype chars = text.toUcs4().size();
    if (rules.maxChars > 0 && chars > rules.maxChars)
        return {Verdict::Refused, QStringLiteral("입력한 내용이 너무 깁니다. 최대 ") +
                                      QString::number(rules.maxChars) +
                                      QStringLiteral("자까지 저장할 수 있습니다. (입력: ") +
                                      QString::number(chars) + QStringLiteral("자)")};
    return {};
}

StopTextCheck CheckStopText(StopListSource& source, int col, const QString& text) {
    const std::optional<StopField> field = fieldOf(col);
    if (!field || *field == StopField::Except)
        return {};
    const std::optional<StopTextRules> rules = source.textRules(*field);
    if (!rules)
        return {StopTextCheck::Verdict::Unknown, QString()};
    return CheckStopText(*rules, text);
}

QStringList ColumnCompletions(const StopListRows& rows, int col) {
    QStringList values;
    for (int r = 0; r < rows.count(); ++r)
        values.append(rows.text(r, col));
    return MostFrequentFirst(values);
}

std::optional<StopKey> KeyOfRow(const StopListRows& rows, int row) {
    const StopKey key = row >= 0 && row < rows.count() ? rows.key(row) : StopKey();
    // The product id goes into the statement bare, so it must be a plain whole number.
    static const QRegularExpression wholeNumber(QStringLiteral("^-?[0-9]+$"));
    if (util::Trim(key.userId).isEmpty() || !wholeNumber.match(key.appId).hasMatch()) {
        forms::MsgInfo(QStringLiteral("먼저 처리할 사용자에 커서를 두고 실행하세요."), QString());
        return std::nullopt;
    }
    return key;
}

namespace {

void sayEditFailed() {
    forms::MsgInfo(QStringLiteral("이미 수정되었거나 수정도중 오류가 발생했습니다."),
                   QStringLiteral("수정실패"));
}

// What the input box gave: the text to store; nothing when the user cancelled or left the old
// text; or unchecked when the server could not be asked whether the text fits.
struct TypedStopText {
    std::optional<QString> text;
    bool checked = true;
};

// Asks for the new text of a stop text cell until it can be stored; a refused text is offered
// again as typed, so that the user corrects it instead of typing it anew.
TypedStopText askStopText(StopListSource& source, const StopListRows& rows, int col, const QString& oldText) {
    const QString prompt = QString::fromUtf8(columns::ColumnAt(col).header);
    QString offered = oldText;
    for (;;) {
        const std::optional<QString> typed =
            platform::ui().inputBox(prompt, kEditTitle, offered, ColumnCompletions(rows, col));
        if (!typed || *typed == oldText)
            return {};
        const QString text = util::Trim(*typed);
        const StopTextCheck check = CheckStopText(source, col, text);
        switch (check.verdict) {
        case StopTextCheck::Verdict::Fits: return {text};
        case StopTextCheck::Verdict::Unknown: return {std::nullopt, false};
        case StopTextCheck::Verdict::Refused: break;
        }
        forms::MsgInfo(check.reason, kEditTitle);
        offered = *typed;
    }
}

}  // namespace

void UpdateStopInfo(StopListSource& source, grid::SpreadGrid& sp, int col, int row) {
    RowClaims claims(source);
    UpdateStopInfo(source, claims, sp, col, row);
}

void UpdateStopInfo(StopListSource& source, RowClaims& claims, grid::SpreadGrid& sp, int col, int row) {
    const std::optional<StopField> field = fieldOf(col);
    if (!field)
        return;
    const StopListRows rows(*sp.spreadModel());
    const std::optional<StopKey> key = KeyOfRow(rows, row - 1);
    if (!key)
        return;
    // Held for the box and the write: while it stands, no other staff member writes this row.
    const ClaimScope claim(claims, *key);
    if (!claim.granted())
        return;
    const QString oldText = rows.text(row - 1, col);

    QString newText;
    if (*field == StopField::Except) {
        newText = oldText == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
    } else {
        const TypedStopText typed = askStopText(source, rows, col, oldText);
        // A look-up that failed ends the edit as a failed change does: nothing written.
        if (!typed.checked) {
            sayEditFailed();
            return;
        }
        if (!typed.text)
            return;
        newText = *typed.text;
    }

    // The connection may have been made anew while the box was open, and the claim lost with it.
    if (!claims.keep())
        return;
    if (source.writeStopField(*key, *field, newText) < 1) {
        sayEditFailed();
        return;
    }
    sp.setText(col, row, newText);
    forms::ShowFloatMsg(QStringLiteral("자료를 수정하였습니다."), 500, 1);
}

}  // namespace stopstatus
