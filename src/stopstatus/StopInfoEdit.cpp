#include "stopstatus/StopInfoEdit.h"

#include "stopstatus/StopFieldFacts.h"
#include "stopstatus/StopReasonBreakdown.h"
#include "stopstatus/modStopList.h"

#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "forms/modFloatMsg.h"
#include "forms/modMsgBox.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "platform/AnsiCodec.h"
#include "platform/AppError.h"
#include "platform/UiService.h"
#include "util/VbConvert.h"

#include <QRegularExpression>

namespace stopstatus {

namespace {

const QString kEditTitle = QStringLiteral("자료 수정");

// The stop text fields; their lengths and character sets are the server's (StopFieldFacts).
struct TextField {
    int col;
    const char* name;
};
constexpr TextField kTextFields[] = {{kColStopName, "stopname"}, {kColStopReason, "stop_reason"}};

const TextField* textField(int col) {
    for (const TextField& f : kTextFields)
        if (f.col == col)
            return &f;
    return nullptr;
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

// Statements of this screen go to the session's writing connection.
db::cMySQL& writeConnection() {
    db::cMySQL* c = db::DBConnection(0);
    if (!c)
        throw platform::AppError(platform::kErrInvalidCall, QStringLiteral("FrmMain"),
                                 QStringLiteral("데이터베이스 연결이 없습니다."));
    return *c;
}

// text escaped for a quoted literal on the writing connection; never silently altered.
QString escaped(const QString& text) {
    db::cMySQL& c = writeConnection();
    const QString out = c.realEscape(text);
    if (!c.canEncode(text) || (out.isEmpty() && !text.isEmpty()))
        throw platform::AppError(platform::kErrInvalidCall, QStringLiteral("FrmMain"),
                                 QStringLiteral("문자를 데이터베이스로 보낼 수 없습니다."));
    return out;
}

}  // namespace

StopTextCheck CheckStopText(int col, const QString& text) {
    using Verdict = StopTextCheck::Verdict;
    const TextField* field = textField(col);
    if (!field)
        return {};
    db::cMySQL& connection = writeConnection();
    const std::optional<StopFieldFacts> asked =
        StopFieldFactsFor(connection, QString::fromLatin1(field->name));
    if (!asked)
        return {Verdict::Unknown, QString()};
    const StopFieldFacts& facts = *asked;
    // Both the connection and the column must hold every character, or the server would store
    // a replacement in its place.
    QList<QByteArray> charsets{connection.characterSetName()};
    if (!facts.charset.isEmpty())
        charsets.prepend(facts.charset);
    bool storable = true;
    for (const QByteArray& cs : charsets)
        storable = storable && survives(text, cs);
    if (!storable) {
        const QString lost = lostCharacters(text, charsets);
        return {Verdict::Refused, QStringLiteral("저장할 수 없는 문자가 있습니다") +
                                      (lost.isEmpty() ? QString() : QStringLiteral(": ") + lost) +
                                      QStringLiteral("\r\n\r\n해당 문자를 빼고 다시 입력하세요.")};
    }
    // Longer text would be refused by a strict server and cut by any other.
    const qsizetype chars = text.toUcs4().size();
    if (facts.maxChars > 0 && chars > facts.maxChars)
        return {Verdict::Refused, QStringLiteral("입력한 내용이 너무 깁니다. 최대 ") +
                                      QString::number(facts.maxChars) +
                                      QStringLiteral("자까지 저장할 수 있습니다. (입력: ") +
                                      QString::number(chars) + QStringLiteral("자)")};
    return {};
}

QStringList ColumnCompletions(const grid::SpreadGrid& sp, int col) {
    QStringList values;
    for (int r = 1; r <= sp.maxRows(); ++r)
        values.append(grid::GetSpreadText(sp, col, r));
    return MostFrequentFirst(values);
}

QString BuildKeyWhere(grid::SpreadGrid& sp, int row) {
    const QString rawId = grid::GetSpreadText(sp, kColUserId, row);
    const QString appId = grid::GetSpreadText(sp, kColAppId, row).trimmed();
    // The product id goes into the statement bare, so it must be a plain whole number.
    static const QRegularExpression wholeNumber(QStringLiteral("^-?[0-9]+$"));
    if (row == 0 || util::Trim(rawId).isEmpty() || !wholeNumber.match(appId).hasMatch()) {
        forms::MsgInfo(QStringLiteral("먼저 처리할 사용자에 커서를 두고 실행하세요."), QString());
        return QString();
    }
    return QStringLiteral(" WHERE user_id = '") + escaped(rawId) + QStringLiteral("' and app_id = ") + appId;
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
TypedStopText askStopText(grid::SpreadGrid& sp, int col, const QString& oldText) {
    const QString prompt = grid::GetSpreadText(sp, col, grid::kFirstHeaderRow);
    QString offered = oldText;
    for (;;) {
        const std::optional<QString> typed =
            platform::ui().inputBox(prompt, kEditTitle, offered, ColumnCompletions(sp, col));
        if (!typed || *typed == oldText)
            return {};
        const QString text = util::Trim(*typed);
        const StopTextCheck check = CheckStopText(col, text);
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

void UpdateStopInfo(grid::SpreadGrid& sp, int col, int row) {
    if (col != kColStopName && col != kColStopReason && col != kColStopExcept)
        return;
    const QString where = BuildKeyWhere(sp, row);
    if (where.isEmpty())
        return;
    const QString oldText = grid::GetSpreadText(sp, col, row);

    QString newText;
    QString assignment;
    if (col == kColStopExcept) {
        newText = oldText == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
        assignment = QStringLiteral("stopexcept = ") + util::NumberText(util::Val(newText));
    } else {
        const TypedStopText typed = askStopText(sp, col, oldText);
        // A look-up that failed ends the edit as a failed change does: nothing written.
        if (!typed.checked) {
            sayEditFailed();
            return;
        }
        if (!typed.text)
            return;
        newText = *typed.text;
        const TextField* field = textField(col);
        assignment =
            QString::fromUtf8(field->name) + QStringLiteral(" = '") + escaped(newText) + QStringLiteral("'");
    }

    const long changed = db::DBExecute(QStringLiteral("UPDATE app_priv SET ") + assignment + where, false, 0);
    if (changed < 1) {
        sayEditFailed();
        return;
    }
    sp.setText(col, row, newText);
    forms::ShowFloatMsg(QStringLiteral("자료를 수정하였습니다."), 500, 1);
}

}  // namespace stopstatus
