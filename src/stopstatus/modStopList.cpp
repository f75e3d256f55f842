#include "stopstatus/modStopList.h"

#include "db/Recordset.h"
#include "db/modMySQL_Func.h"
#include "forms/modFloatMsg.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "util/VbConvert.h"
#include "util/mdlCommonQV.h"

#include <QWidget>
#include <array>
#include <cmath>

namespace stopstatus {

namespace {

// Field positions in the statement's select list (BuildStopListSql keeps this order).
enum Field : int {
    fAppId, fAppName, fUserId, fUserName, fRegistDate, fLastPoint, fHpNo, fEmail, fHpConfirm, fEmailConfirm,
    fLimitDate, fLimitUser, fUseDemo, fAppDbSize, fAppImageSize, fLastLogin, fAppDbName, fAppDbIp, fEOrderLimit,
    fRegDate, fExtLmtUser, fPgOptions, fAppActive, fBigo, fBigo2, fMonFee, fFeeDiffConfirm, fDbCheckDate,
    fPdaSockIp, fPdaSockPort, fProVersion, fSmartApp1Users, fSmartApp2Users, fPdaRUse, fHideExpireMsg, fSalesName,
    fStopReason,
    fSmtOrderLimit,
    fAccountingLimit, fStopExcept, fStopName,
};

struct ColumnDesign {
    const char* header;
    double width;  // 0: the grid's standard width
    bool shown;
};

// Headers, widths and shown state of columns 1..53.
const ColumnDesign kColumns[kStopListColumns] = {
    {"appid", 0, true},            {"프로그램", 8.58, true},      {"유저ID", 6.75, true},
    {"유저명", 9, true},            {"DB IP", 5, false},           {"시작일자", 7.87, true},
    {"종료일자", 0, true},          {"동접", 3, false},            {"주문", 3, false},
    {"e수발", 4.37, false},        {"PDA-L", 4, false},           {"PDA-R", 4.62, false},
    {"S영업", 4, false},           {"S조회", 3.87, false},        {"용량", 4.5, false},
    {"사용", 4.5, false},           {"%", 4, false},               {"이미지용량", 0, false},
    {"정", 3, false},               {"BA", 2.5, false},            {"PS", 2.5, false},
    {"☏", 2.5, false},             {"차", 2.5, false},            {"오픈", 2.25, false},
    {"계좌연동", 3.5, false},       {"보안옵션", 4.25, false},      {"SMT발주", 4.25, false},
    {"쇼핑몰", 4.25, false},        {"회계", 3.5, false},           {"계산요금", 8.25, false},
    {"적용요금", 9.08, true},       {"요금차액", 7, false},         {"검수차액", 7, false},
    {"최종 접속일시", 10.58, false}, {"메모1", 18.12, false},       {"메모2", 18.12, false},
    {"핸드폰번호", 10.75, true},    {"핸드폰확인", 0, false},       {"이메일", 15.08, true},
    {"이메일확인", 0, false},       {"가입", 6, false},             {"DB명", 10, false},
    {"pg options", 0, false},      {"차단", 0, false},             {"PDA서버 IP", 14, false},
    {"PDA PORT", 4.5, false},      {"업글방지버젼", 11.25, false},  {"최종PT", 0, false},
    {"DB용량 계산일시", 17.25, false}, {"만료알림", 6.5, false},     {"담당자", 5.25, true},
    {"사용중지 사유", 31.25, true}, {"검색제외", 6.5, true},
};

const int kCheckBoxColumns[] = {20, 21, 22, 23, 24, 26, 28, 29, 53};

// How one cell of a row is made from the record.
enum class Source { Plain, PdaLeft, PdaRight, Kilobytes, Option, WholeNumber, LoginTime };
struct CellFill {
    int col;
    Source source;
    int field;
    int optionPos = 0;  // 1-based position in pgoptions
    int optionLen = 0;
};

// The cells of one row, in the order they are written.
const CellFill kRowFill[] = {
    {1, Source::Plain, fAppId},           {2, Source::Plain, fAppName},
    {3, Source::Plain, fUserId},          {4, Source::Plain, fUserName},
    {41, Source::Plain, fRegistDate},     {6, Source::Plain, fRegDate},
    {7, Source::Plain, fLimitDate},       {8, Source::Plain, fLimitUser},
    {9, Source::Plain, fExtLmtUser},      {10, Source::Plain, fEOrderLimit},
    {11, Source::PdaLeft, fPgOptions, 6, 2}, {12, Source::PdaRight, fPgOptions, 6, 2},
    {13, Source::Plain, fSmartApp1Users}, {14, Source::Plain, fSmartApp2Users},
    {42, Source::Plain, fAppDbName},      {5, Source::Plain, fAppDbIp},
    {45, Source::Plain, fPdaSockIp},      {46, Source::Plain, fPdaSockPort},
    {47, Source::Plain, fProVersion},     {48, Source::Plain, fLastPoint},
    {49, Source::Plain, fDbCheckDate},    {50, Source::Plain, fHideExpireMsg},
    {53, Source::Plain, fStopExcept},     {15, Source::Kilobytes, fAppDbSize},
    {18, Source::Kilobytes, fAppImageSize},
    {20, Source::Option, fPgOptions, 1, 1}, {21, Source::Option, fPgOptions, 2, 1},
    {22, Source::Option, fPgOptions, 3, 1}, {23, Source::Option, fPgOptions, 4, 1},
    {24, Source::Option, fPgOptions, 8, 1}, {25, Source::Option, fPgOptions, 9, 2},
    {26, Source::Option, fPgOptions, 11, 1}, {27, Source::WholeNumber, fSmtOrderLimit},
    {28, Source::Option, fPgOptions, 15, 1}, {29, Source::Option, fPgOptions, 16, 1},
    {43, Source::Plain, fPgOptions},      {44, Source::Plain, fAppActive},
    {33, Source::Plain, fFeeDiffConfirm}, {31, Source::Plain, fMonFee},
    {34, Source::LoginTime, fLastLogin},  {35, Source::Plain, fBigo},
    {36, Source::Plain, fBigo2},          {37, Source::Plain, fHpNo},
    {38, Source::Plain, fHpConfirm},      {39, Source::Plain, fEmail},
    {40, Source::Plain, fEmailConfirm},   {51, Source::Plain, fStopName},
    {52, Source::Plain, fStopReason},
};
static_assert(std::size(kRowFill) == 48);

// A pgoptions piece as a 16-bit integer: a missing position or a non-digit gives 0.
int optionValue(const QString& options, int pos, int len) {
    return util::CInt(util::Val(options.mid(pos - 1, len)));
}

constexpr int kFieldCount = fStopName + 1;
using RowValues = std::array<QString, kFieldCount>;

QString cellText(const CellFill& c, const RowValues& rs) {
    const QString& value = rs[c.field];
    switch (c.source) {
    case Source::Plain:
        return value;
    case Source::PdaLeft:
    case Source::PdaRight: {
        const bool rightHand = util::Val(rs[fPdaRUse]) == 1;
        const bool thisSide = (c.source == Source::PdaRight) == rightHand;
        return QString::number(thisSide ? optionValue(value, c.optionPos, c.optionLen) : 0);
    }
    case Source::Kilobytes:
        return util::NumberText(util::Val(value) / 1024.0);
    case Source::Option:
        return QString::number(optionValue(value, c.optionPos, c.optionLen));
    case Source::WholeNumber:
        // The order limit is an INT column: shown whole, never cut to 16 bits (a large limit
        // would otherwise abort the whole list with an overflow).
        return util::NumberText(std::nearbyint(util::Val(value)));
    case Source::LoginTime:
        return value.mid(2, 14);  // 2024-03-05 14:22:09 -> 24-03-05 14:22
    }
    return value;
}

void setColumnType(grid::SpreadGrid& sp, int col, int type) {
    sp.setCol(col);
    sp.setRow(-1);
    sp.setCellType(type);
}

void setColumnFormula(grid::SpreadGrid& sp, int col, const QString& formula) {
    sp.setCol(col);
    sp.setRow(-1);
    sp.setFormula(formula);
}

// Drawing is switched back on however the fill ends.
class RedrawOff {
public:
    explicit RedrawOff(grid::SpreadGrid& sp) : sp_(sp) { sp_.setReDraw(false); }
    ~RedrawOff() { sp_.setReDraw(true); }
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

private:
    grid::SpreadGrid& sp_;
};

}  // namespace

void DesignMainGrid(grid::SpreadGrid& sp) {
    grid::CommonSpreadDesign(sp, true, true, true, true, true);
    sp.setMaxCols(kStopListColumns);
    sp.setColWidth(0, 3.12);
    for (int col = 1; col <= kStopListColumns; ++col) {
        const ColumnDesign& d = kColumns[col - 1];
        sp.setText(col, 0, QString::fromUtf8(d.header));
        if (d.width > 0)
            sp.setColWidth(col, d.width);
    }
    for (int col : {8, 9, 10, 11, 12, 13, 14, 25, 27, 15})
        grid::SetSpreadNumberCell(sp, col, 0, false, -1, true, false);
    grid::SetSpreadNumberCell(sp, 16, 1, false, -1, true, false);
    for (int col : {19, 30, 31, 32, 33, 48, 18})
        grid::SetSpreadNumberCell(sp, col, 0, false, -1, true, false);

    // Design-time types that SetSpreadNumberCell does not make.
    setColumnType(sp, 17, grid::kCellTypePercent);
    sp.setTypeNumberMin(-9999);
    sp.setTypeNumberMax(9999);
    setColumnType(sp, 46, grid::kCellTypeNumber);
    sp.setTypeNumberDecPlaces(2);
    sp.setTypeNumberMin(-99999999.99);
    sp.setTypeNumberMax(99999999.99);
    for (int col : kCheckBoxColumns)
        setColumnType(sp, col, grid::kCellTypeCheckBox);

    for (int col = 1; col <= kStopListColumns; ++col)
        if (!kColumns[col - 1].shown)
            grid::SetSpreadColHidden(sp, col, true);

    setColumnFormula(sp, 17, QStringLiteral("RC") + QStringLiteral("16") + QStringLiteral("/RC") + QStringLiteral("15"));
    setColumnFormula(sp, 32, QStringLiteral("RC") + QStringLiteral("30") + QStringLiteral("-RC") + QStringLiteral("31") +
                                 QStringLiteral("-RC") + QStringLiteral("33"));
}

QString StopCountText(long count, double total) {
    return QStringLiteral("중지건수 : ") + QString::number(count) + QStringLiteral(" 건") +
           QStringLiteral(", 중지금액 : ") + util::FormatDecimal(total, 0, true, true);
}

QString NoRowsMessage() { return QStringLiteral("관련자료가 한건도 없습니다."); }

long QueryStopList(const StopListFilter& filter, grid::SpreadGrid& sp,
                   const std::function<void(const QString&)>& setStatus) {
    const QString sql = BuildStopListSql(filter);
    long count = 0;
    double total = 0;
    {
        RedrawOff redrawOff(sp);
        sp.setMaxRows(0);
        std::unique_ptr<db::Recordset> rs;
        const long found = db::DBOpenRecordset(rs, sql);
        setStatus(QStringLiteral("중지건수 : ") + QStringLiteral("0") + QStringLiteral(" 건") +
                  QStringLiteral(", 중지금액 : 0"));
        // A failing statement was reported by the session helper: the grid stays empty.
        if (found < 0 || !rs)
            return -1;
        sp.setMaxRows(static_cast<int>(found));
        if (found == 0) {
            db::CloseRecordset(rs);
            sp.setReDraw(true);
            forms::ShowFloatMsg(NoRowsMessage(), 500, 0);
            return 0;
        }
        int row = 0;
        RowValues values;
        while (!rs->Eof()) {
            ++row;
            ++count;
            for (int f = 0; f < kFieldCount; ++f)
                values[f] = rs->Fields(f).Value();
            for (const CellFill& c : kRowFill)
                sp.setText(c.col, row, cellText(c, values));
            total += util::Val(values[fMonFee]);
            rs->MoveNext();
        }
        db::CloseRecordset(rs);
    }
    setStatus(StopCountText(count, total));
    if (sp.maxRows() > 0) {
        sp.setActiveCell(kColAppName, sp.maxRows());
        if (sp.window()->isVisible())
            sp.setFocus();
    }
    return count;
}

}  // namespace stopstatus
