// The 53 columns of the stop-status grid in one table: what each column shows (header, width,
// shown, cell type) and how its cell is made from the record (select expression, field, fill).
// The grid design, the statement's select list and the row fill are all derived from it, and
// the checks at the end of this file keep its three orders (columns, select list, writes) apart
// and consistent at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace stopstatus {

// Columns other code refers to by number.
enum StopListColumn : int {
    kColAppId = 1,
    kColAppName = 2,
    kColUserId = 3,
    kColFee = 31,
    kColStopName = 51,
    kColStopReason = 52,
    kColStopExcept = 53,
    kStopListColumns = 53,
};

namespace columns {

// Positions in the statement's select list: the order of this enum is the order of the SELECT.
// clang-format off
enum Field : int {
    fAppId, fAppName, fUserId, fUserName, fRegistDate, fLastPoint, fHpNo, fEmail, fHpConfirm, fEmailConfirm,
    fLimitDate, fLimitUser, fUseDemo, fAppDbSize, fAppImageSize, fLastLogin, fAppDbName, fAppDbIp, fEOrderLimit,
    fRegDate, fExtLmtUser, fPgOptions, fAppActive, fBigo, fBigo2, fMonFee, fFeeDiffConfirm, fDbCheckDate,
    fPdaSockIp, fPdaSockPort, fProVersion, fSmartApp1Users, fSmartApp2Users, fPdaRUse, fHideExpireMsg, fSalesName,
    fStopReason,
    fSmtOrderLimit,
    fAccountingLimit, fStopExcept, fStopName,
    kFieldCount,
    kNoField = -1,
};
// clang-format on

enum class CellType { Text, Number, Percent, CheckBox };

struct CellDesign {
    CellType type;
    int decimals;
    double range;  // a number or percent cell fixed at design: -range..range; 0: the house number cell
};
constexpr CellDesign Text() { return {CellType::Text, 0, 0}; }
constexpr CellDesign Number(int decimals) { return {CellType::Number, decimals, 0}; }
constexpr CellDesign NumberInRange(int decimals, double range) { return {CellType::Number, decimals, range}; }
constexpr CellDesign Percent(double range) { return {CellType::Percent, 0, range}; }
constexpr CellDesign CheckBox() { return {CellType::CheckBox, 0, 0}; }

// How a cell is made.
enum class Fill {
    None,         // never written by this screen
    Formula,      // computed by the grid from the row (R1C1)
    Plain,        // the field as delivered
    PdaLeft,      // the pgoptions piece when pda_r_use is not 1, else 0
    PdaRight,     // the pgoptions piece when pda_r_use is 1, else 0
    Kilobytes,    // the field's leading number / 1024
    Option,       // a pgoptions piece as a 16-bit integer (missing or not a digit: 0)
    WholeNumber,  // the field rounded to a whole number
    LoginTime,    // characters 3 to 16: "2024-03-05 14:22:09" shows "24-03-05 14:22"
};

struct CellSource {
    Fill fill;
    Field field;
    const char* select;  // the field's select expression
    int optionPos;       // Option, Pda*: 1-based position in pgoptions
    int optionLen;
    const char* formula;  // Formula
};
constexpr CellSource Read(Field f, const char* select) { return {Fill::Plain, f, select, 0, 0, nullptr}; }
constexpr CellSource Kilobytes(Field f, const char* select) {
    return {Fill::Kilobytes, f, select, 0, 0, nullptr};
}
constexpr CellSource WholeNumber(Field f, const char* select) {
    return {Fill::WholeNumber, f, select, 0, 0, nullptr};
}
constexpr CellSource LoginTime(Field f, const char* select) {
    return {Fill::LoginTime, f, select, 0, 0, nullptr};
}
constexpr CellSource Option(int pos, int len) {
    return {Fill::Option, fPgOptions, "p.pgoptions", pos, len, nullptr};
}
constexpr CellSource PdaLeft() { return {Fill::PdaLeft, fPgOptions, "p.pgoptions", 6, 2, nullptr}; }
constexpr CellSource PdaRight() { return {Fill::PdaRight, fPgOptions, "p.pgoptions", 6, 2, nullptr}; }
constexpr CellSource Formula(const char* r1c1) { return {Fill::Formula, kNoField, nullptr, 0, 0, r1c1}; }
constexpr CellSource NotFilled() { return {Fill::None, kNoField, nullptr, 0, 0, nullptr}; }

struct Column {
    int col;
    const char* header;  // UTF-8
    double width;        // grid width units; 0: the grid's standard width
    bool shown;
    CellDesign design;
    CellSource source;
    int writeOrder;  // 1..48: when the cell is written in its row; 0: never written
};

constexpr bool kShown = true, kHidden = false;
constexpr int kWrittenCells = 48;
constexpr double kRowNumberWidth = 3.12;

// clang-format off
inline constexpr Column kColumns[] = {
    // col header             width  shown    design                  source                                         write
    {1,  "appid",             0,     kShown,  Text(),                 Read(fAppId, "a.app_id"),                       1},
    {2,  "프로그램",          8.58,  kShown,  Text(),                 Read(fAppName, "a.app_name"),                   2},
    {3,  "유저ID",            6.75,  kShown,  Text(),                 Read(fUserId, "u.user_id"),                     3},
    {4,  "유저명",            9,     kShown,  Text(),                 Read(fUserName, "u.user_name"),                 4},
    {5,  "DB IP",             5,     kHidden, Text(),                 Read(fAppDbIp, "p.app_dbip"),                   16},
    {6,  "시작일자",          7.87,  kShown,  Text(),                 Read(fRegDate, "p.regdate"),                    6},
    {7,  "종료일자",          0,     kShown,  Text(),                 Read(fLimitDate, "p.limitdate"),                7},
    {8,  "동접",              3,     kHidden, Number(0),              Read(fLimitUser, "p.limituser"),                8},
    {9,  "주문",              3,     kHidden, Number(0),              Read(fExtLmtUser, "p.extlmtuser"),              9},
    {10, "e수발",             4.37,  kHidden, Number(0),              Read(fEOrderLimit, "p.eorderlimit"),            10},
    {11, "PDA-L",             4,     kHidden, Number(0),              PdaLeft(),                                      11},
    {12, "PDA-R",             4.62,  kHidden, Number(0),              PdaRight(),                                     12},
    {13, "S영업",             4,     kHidden, Number(0),              Read(fSmartApp1Users, "p.smartapp1_users"),     13},
    {14, "S조회",             3.87,  kHidden, Number(0),              Read(fSmartApp2Users, "p.smartapp2_users"),     14},
    {15, "용량",              4.5,   kHidden, Number(0),              Kilobytes(fAppDbSize, "p.app_dbsize"),          24},
    {16, "사용",              4.5,   kHidden, Number(1),              NotFilled(),                                    0},
    {17, "%",                 4,     kHidden, Percent(9999),          Formula("RC16/RC15"),                           0},
    {18, "이미지용량",        0,     kHidden, Number(0),              Kilobytes(fAppImageSize, "p.app_image_size"),   25},
    {19, "정",                3,     kHidden, Number(0),              NotFilled(),                                    0},
    {20, "BA",                2.5,   kHidden, CheckBox(),             Option(1, 1),                                   26},
    {21, "PS",                2.5,   kHidden, CheckBox(),             Option(2, 1),                                   27},
    {22, "☏",                 2.5,   kHidden, CheckBox(),             Option(3, 1),                                   28},
    {23, "차",                2.5,   kHidden, CheckBox(),             Option(4, 1),                                   29},
    {24, "오픈",              2.25,  kHidden, CheckBox(),             Option(8, 1),                                   30},
    {25, "계좌연동",          3.5,   kHidden, Number(0),              Option(9, 2),                                   31},
    {26, "보안옵션",          4.25,  kHidden, CheckBox(),             Option(11, 1),                                  32},
    {27, "SMT발주",           4.25,  kHidden, Number(0),              WholeNumber(fSmtOrderLimit, "p.smtorderlimit"), 33},
    {28, "쇼핑몰",            4.25,  kHidden, CheckBox(),             Option(15, 1),                                  34},
    {29, "회계",              3.5,   kHidden, CheckBox(),             Option(16, 1),                                  35},
    {30, "계산요금",          8.25,  kHidden, Number(0),              NotFilled(),                                    0},
    {31, "적용요금",          9.08,  kShown,  Number(0),              Read(fMonFee, "p.monfee"),                      39},
    {32, "요금차액",          7,     kHidden, Number(0),              Formula("RC30-RC31-RC33"),                      0},
    {33, "검수차액",          7,     kHidden, Number(0),              Read(fFeeDiffConfirm, "p.fee_diff_confirm"),    38},
    {34, "최종 접속일시",     10.58, kHidden, Text(),                 LoginTime(fLastLogin, "u.last_login"),          40},
    {35, "메모1",             18.12, kHidden, Text(),                 Read(fBigo, "p.bigo"),                          41},
    {36, "메모2",             18.12, kHidden, Text(),                 Read(fBigo2, "p.bigo2"),                        42},
    {37, "핸드폰번호",        10.75, kShown,  Text(),                 Read(fHpNo, "u.hpno"),                          43},
    {38, "핸드폰확인",        0,     kHidden, Text(),                 Read(fHpConfirm, "u.hp_confirm"),               44},
    {39, "이메일",            15.08, kShown,  Text(),                 Read(fEmail, "u.email"),                        45},
    {40, "이메일확인",        0,     kHidden, Text(),                 Read(fEmailConfirm, "u.email_confirm"),         46},
    {41, "가입",              6,     kHidden, Text(),                 Read(fRegistDate, "u.registdate"),              5},
    {42, "DB명",              10,    kHidden, Text(),                 Read(fAppDbName, "p.app_dbname"),               15},
    {43, "pg options",        0,     kHidden, Text(),                 Read(fPgOptions, "p.pgoptions"),                36},
    {44, "차단",              0,     kHidden, Text(),                 Read(fAppActive, "p.app_active"),               37},
    {45, "PDA서버 IP",        14,    kHidden, Text(),                 Read(fPdaSockIp, "p.pda_sock_ip"),              17},
    {46, "PDA PORT",          4.5,   kHidden, NumberInRange(2, 99999999.99), Read(fPdaSockPort, "p.pda_sock_port"), 18},
    {47, "업글방지버젼",      11.25, kHidden, Text(),                 Read(fProVersion, "p.proversion"),              19},
    {48, "최종PT",            0,     kHidden, Number(0),              Read(fLastPoint, "u.last_point"),               20},
    {49, "DB용량 계산일시",   17.25, kHidden, Text(),                 Read(fDbCheckDate, "p.dbcheckdate"),            21},
    {50, "만료알림",          6.5,   kHidden, Text(),                 Read(fHideExpireMsg, "p.hide_expire_msg"),      22},
    {51, "담당자",            5.25,  kShown,  Text(),                 Read(fStopName, "p.stopname"),                  47},
    {52, "사용중지 사유",     31.25, kShown,  Text(),                 Read(fStopReason, "p.stop_reason"),             48},
    {53, "검색제외",          6.5,   kShown,  CheckBox(),             Read(fStopExcept, "p.stopexcept"),              23},
};
// clang-format on

// Fields the statement reads that no column shows (pda_r_use steers the PDA pair).
struct SelectedField {
    Field field;
    const char* select;
};
inline constexpr SelectedField kFieldsShownNowhere[] = {
    {fUseDemo, "p.use_demo"},
    {fPdaRUse, "p.pda_r_use"},
    {fSalesName, "p.sales_name"},
    {fAccountingLimit, "p.accountinglimit"},
};

constexpr const Column& ColumnAt(int col) { return kColumns[col - 1]; }
constexpr bool IsWritten(const Column& c) {
    return c.source.fill != Fill::None && c.source.fill != Fill::Formula;
}

// ---------------------------------------------------------------- derived

// The select list, in the statement's order.
constexpr std::array<const char*, kFieldCount> SelectExpressions() {
    std::array<const char*, kFieldCount> out{};
    for (const Column& c : kColumns)
        if (c.source.field != kNoField)
            out[c.source.field] = c.source.select;
    for (const SelectedField& f : kFieldsShownNowhere)
        out[f.field] = f.select;
    return out;
}
inline constexpr std::array<const char*, kFieldCount> kSelectExpressions = SelectExpressions();

// The columns of one row in the order their cells are written.
constexpr std::array<int, kWrittenCells> WriteSequence() {
    std::array<int, kWrittenCells> out{};
    for (const Column& c : kColumns)
        if (c.writeOrder >= 1 && c.writeOrder <= kWrittenCells)
            out[c.writeOrder - 1] = c.col;
    return out;
}
inline constexpr std::array<int, kWrittenCells> kWriteSequence = WriteSequence();

// ---------------------------------------------------------------- compile-time checks

namespace check {

constexpr bool Same(const char* a, const char* b) {
    return a && b && std::string_view(a) == std::string_view(b);
}

constexpr bool ColumnsInOrder() {
    for (std::size_t i = 0; i < std::size(kColumns); ++i)
        if (kColumns[i].col != static_cast<int>(i) + 1)
            return false;
    return std::size(kColumns) == kStopListColumns;
}

// Every written cell has one place in the write order, the others none.
constexpr bool WriteOrderIsAPermutation() {
    int written = 0;
    for (const Column& c : kColumns) {
        if (IsWritten(c) != (c.writeOrder != 0))
            return false;
        written += IsWritten(c) ? 1 : 0;
    }
    if (written != kWrittenCells)
        return false;
    for (int order = 1; order <= kWrittenCells; ++order) {
        int holders = 0;
        for (const Column& c : kColumns)
            holders += c.writeOrder == order ? 1 : 0;
        if (holders != 1)
            return false;
    }
    return true;
}

// Each field of the select list has exactly one expression: columns reading the same field
// agree on it, and a field shown nowhere is read by no column.
constexpr bool EveryFieldSelectedOnce() {
    for (int f = 0; f < kFieldCount; ++f) {
        const char* expression = nullptr;
        for (const Column& c : kColumns) {
            if (c.source.field != f)
                continue;
            if (expression && !Same(expression, c.source.select))
                return false;
            expression = c.source.select;
        }
        for (const SelectedField& s : kFieldsShownNowhere) {
            if (s.field != f)
                continue;
            if (expression)
                return false;
            expression = s.select;
        }
        if (!expression || !*expression)
            return false;
    }
    return true;
}

// No expression is selected twice.
constexpr bool ExpressionsDistinct() {
    for (int f = 0; f < kFieldCount; ++f)
        for (int g = f + 1; g < kFieldCount; ++g)
            if (Same(kSelectExpressions[f], kSelectExpressions[g]))
                return false;
    return true;
}

// A cell that is read names its field; pieces of pgoptions lie inside its 16 positions; only
// formula cells carry a formula.
constexpr bool SourcesAreWhole() {
    for (const Column& c : kColumns) {
        const CellSource& s = c.source;
        if (IsWritten(c) != (s.field != kNoField && s.select != nullptr))
            return false;
        const bool piece = s.fill == Fill::Option || s.fill == Fill::PdaLeft || s.fill == Fill::PdaRight;
        if (piece && (s.optionPos < 1 || s.optionLen < 1 || s.optionPos + s.optionLen - 1 > 16))
            return false;
        if ((s.fill == Fill::Formula) != (s.formula != nullptr))
            return false;
    }
    return true;
}

constexpr bool Reads(int col, const char* select) { return Same(ColumnAt(col).source.select, select); }

static_assert(ColumnsInOrder(), "the column table lists columns 1..53 in order");
static_assert(WriteOrderIsAPermutation(),
              "each of the 48 written cells has its own place in the write order");
static_assert(EveryFieldSelectedOnce(), "each field of the select list has exactly one expression");
static_assert(ExpressionsDistinct(), "no expression is selected twice");
static_assert(SourcesAreWhole(), "each cell source is complete");
static_assert(Reads(kColAppId, "a.app_id") && Reads(kColUserId, "u.user_id") && Reads(kColFee, "p.monfee") &&
                  Reads(kColStopName, "p.stopname") && Reads(kColStopReason, "p.stop_reason") &&
                  Reads(kColStopExcept, "p.stopexcept"),
              "the columns other code names read their fields");
static_assert(ColumnAt(kColStopExcept).design.type == CellType::CheckBox, "the exclude flag is a check box");
static_assert(ColumnAt(kColFee).source.field == fMonFee, "the fee total adds up the fee column's field");

}  // namespace check

}  // namespace columns
}  // namespace stopstatus
