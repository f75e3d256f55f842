// Recording stop information: every change checked in the database, and everything a user can
// type either stored exactly or refused before anything is sent.
#include "StopStatusDb.h"

#include "stopstatus/StopInfoEdit.h"
#include "stopstatus/LicensingStopListSource.h"
#include "stopstatus/StopListRows.h"
#include "stopstatus/modStopList.h"

#include "forms/FrmFloatMsg.h"
#include "grid/SpreadGrid.h"
#include "platform/AppInfo.h"
#include "grid/modSpread60.h"
#include "support/QtTestPrinters.h"
#include "support/ScriptedUi.h"

#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

using namespace stopstatus;
using stopstatus_test::StopStatusDb;

namespace {

// The box text when the update changes no row. Both the old-text-with-blanks case and the
// deleted-privilege case expect it.
const QString kFailed = QStringLiteral("이미 수정되었거나 수정도중 오류가 발생했습니다.");

// user01 under app 7 with a reason, a handler name and the flag 0, listed in a grid of its own
// without the main window.
class StopInfoEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        seed.addApp(7, QStringLiteral("쿼린 유통"));
        seed.addUser(QStringLiteral("user01"), QStringLiteral("고객"));
        seed.addPriv(QStringLiteral("user01"), 7, QStringLiteral("2024-01-15"),
                     QStringLiteral("stop_reason = '연락두절', stopname = '김지훈', stopexcept = 0"));
        stopstatus_test::OpenSession();
        DesignMainGrid(sp);
        refill();
    }
    // Lists 2024-01-01 to 2024-02-20 with every stopexcept value, ignoring status text. It clears
    // the boxes so only boxes from the test's own steps are counted.
    void refill() {
        StopListFilter f;
        f.from = QDate(2024, 1, 1);
        f.to = QDate(2024, 2, 20);
        f.stopExcept = kStopExceptAll;
        QueryStopList(*LicensingStopListSource(), f, sp, [](const QString&) {});
        ui.boxes.clear();
    }
    int rowOf(const QString& userId) {
        for (int r = 1; r <= sp.maxRows(); ++r)
            if (grid::GetSpreadText(sp, kColUserId, r) == userId)
                return r;
        return 0;
    }
    // Reads the database, not the grid. The app defaults to 7, the row the fixture seeds.
    QString stored(const char* column, const QString& user = QStringLiteral("user01"), int app = 7) {
        return seed.privValue(user, app, QString::fromLatin1(column));
    }

    support::ScriptedUi ui;
    StopStatusDb seed;
    grid::SpreadGrid sp;
};

TEST_F(StopInfoEditTest, FlagFlipsInTheDatabaseAndTheCell) {
    // The confirmation is modal: it is on screen while the edit runs and gone when it returns.
    struct Notice {
        QString text;
        bool modal = false, visible = false;
    };
    std::optional<Notice> during;
    // Fires 50 ms later, inside the event loop that runs while the modal confirmation is on
    // screen, and records what that message shows at that moment.
    QTimer::singleShot(50, [&] {
        if (forms::FrmFloatMsg* m = forms::FrmFloatMsg::loaded())
            during = Notice{m->lblMsg()->text(), m->isModal(), m->isVisible()};
    });
    UpdateStopInfo(*LicensingStopListSource(), sp, kColStopExcept, 1);
    ASSERT_TRUE(during.has_value());
    EXPECT_EQ(during->text, QStringLiteral("자료를 수정하였습니다."));
    EXPECT_TRUE(during->modal);
    EXPECT_TRUE(during->visible);
    EXPECT_EQ(forms::FrmFloatMsg::loaded(), nullptr);
    EXPECT_EQ(stored("stopexcept"), "1");
    EXPECT_EQ(grid::GetSpreadText(sp, kColStopExcept, 1), "1");
    UpdateStopInfo(*LicensingStopListSource(), sp, kColStopExcept, 1);
    EXPECT_EQ(stored("stopexcept"), "0");
    EXPECT_EQ(grid::GetSpreadText(sp, kColStopExcept, 1), "0");
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(ui.inputs.empty());  // the flag is never asked for
    // A cell showing anything but "0" is set to 0.
    seed.db().exec("UPDATE app_admin.app_priv SET stopexcept = 1");
    // The database holds 1 while the cell is blank. A result of 0 shows the new value comes from
    // the cell's text, not from the stored value.
    sp.setText(kColStopExcept, 1, "");
    UpdateStopInfo(*LicensingStopListSource(), sp, kColStopExcept, 1);
    EXPECT_EQ(stored("stopexcept"), "0");
}

// The prompt is the column's header and the default is the cell's current text. The stored value
// is the answer without its outer blanks.
TEST_F(StopInfoEditTest, ReasonIsAskedWithTheHeaderAndStoredTrimmed) {
    ui.answerInput(QStringLiteral("  폐업 예정  "));
    UpdateStopInfo(*LicensingStopListSource(), sp, kColStopReason, 1);
    ASSERT_EQ(ui.inputs.size(), 1u);
    EXPECT_EQ(ui.inputs[0].prompt, QStringLiteral("사용중지 사유"));
    EXPECT_EQ(ui.inputs[0].title, QStringLiteral("자료 수정"));
    EXPECT_EQ(ui.inputs[0].defaultText, QStringLiteral("연락두절"));
    EXPECT_EQ(stored("stop_reason"), QStringLiteral("폐업 예정"));
    EXPECT_EQ(grid::GetSpreadText(sp, kColStopReason, 1), QStringLiteral("폐업 예정"));
    EXPECT_TRUE(ui.boxes.empty());

    ui.answerInput(QStringLiteral("이지훈"));
    UpdateStopInfo(*LicensingStopListSource(), sp, kColStopName, 1);
    EXPECT_EQ(ui.inputs.back().prompt, QStringLiteral("담당자"));
    EXPECT_EQ(stored("stopname"), QStringLiteral("이지훈"));
}

// Values come from every listed row of the column. '폐업 ' and '폐업' count as one value seen twice
// and are offered without the blank, so that value comes first. user01's app 8 row has no handler,
// so only two names are offered.
TEST_F(StopInfoEditTest, InputBoxOffersTheListsValuesMostFrequentFirst) {
    seed.addUser(QStringLiteral("user02"), QStringLiteral("고객2"));
    seed.addUser(QStringLiteral("user03"), QStringLiteral("고객3"));
    seed.addPriv(QStringLiteral("user02"), 7, QStringLiteral("2024-01-16"),
                 QStringLiteral("stop_reason = '폐업 ', stopname = '이서연'"));
    seed.addPriv(QStringLiteral("user03"), 7, QStringLiteral("2024-01-17"),
                 QStringLiteral("stop_reason = '폐업', stopname = '이서연'"));
    seed.addPriv(QStringLiteral("user01"), 8, QStringLiteral("2024-01-18"),
                 QStringLiteral("stop_reason = '가격'"));
    seed.addApp(8, QStringLiteral("쿼린 회계"));
    refill();
    // Both boxes are cancelled, so nothing is stored and only what was offered is checked.
    ui.answerInput(std::nullopt);
    UpdateStopInfo(*LicensingStopListSource(), sp, kColStopReason, 1);
    ui.answerInput(std::nullopt);
    UpdateStopInfo(*LicensingStopListSource(), sp, kColStopName, 1);
    ASSERT_EQ(ui.inputs.size(), 2u);
    // The same box as ever, with the values of its column; empty ones are not offered.
    EXPECT_EQ(ui.inputs[0].prompt, QStringLiteral("사용중지 사유"));
    EXPECT_EQ(ui.inputs[0].title, QStringLiteral("자료 수정"));
    EXPECT_EQ(ui.inputs[0].defaultText, QStringLiteral("연락두절"));
    EXPECT_EQ(ui.inputs[0].completions,
              (QStringList{QStringLiteral("폐업"), QStringLiteral("연락두절"), QStringLiteral("가격")}));
    EXPECT_EQ(ui.inputs[1].prompt, QStringLiteral("담당자"));
    EXPECT_EQ(ui.inputs[1].completions, (QStringList{QStringLiteral("이서연"), QStringLiteral("김지훈")}));
}

// With blanks the answer differs from the cell, so an update is sent. Trimmed, it equals the
// stored reason, so no row changes and the failure box appears instead of a confirmation.
TEST_F(StopInfoEditTest, OldTextWithBlanksChangesNoRowAndSaysSo) {
    ui.answerInput(QStringLiteral(" 연락두절 "));
    UpdateStopInfo(*LicensingStopListSource(), sp, kColStopReason, 1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, kFailed);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("수정실패"));
    EXPECT_EQ(ui.boxes[0].style, 64);
    EXPECT_EQ(grid::GetSpreadText(sp, kColStopReason, 1), QStringLiteral("연락두절"));
    EXPECT_EQ(forms::FrmFloatMsg::loaded(), nullptr);  // no confirmation of a change that didn't happen
}

// A cancel and an answer equal to the cell both end before any update is sent.
TEST_F(StopInfoEditTest, CancelOrUnchangedSendsNothing) {
    const long before = seed.updatesRun();
    ui.answerInput(std::nullopt);
    UpdateStopInfo(*LicensingStopListSource(), sp, kColStopReason, 1);
    ui.answerInput(QStringLiteral("연락두절"));
    UpdateStopInfo(*LicensingStopListSource(), sp, kColStopReason, 1);
    EXPECT_EQ(seed.updatesRun(), before);
    EXPECT_TRUE(ui.boxes.empty());
}

// An empty answer is a value, not a cancel: it stores an empty reason. Only std::nullopt cancels.
TEST_F(StopInfoEditTest, ClearingStoresAnEmptyReason) {
    ui.answerInput(QStringLiteral(""));
    UpdateStopInfo(*LicensingStopListSource(), sp, kColStopReason, 1);
    EXPECT_EQ(stored("stop_reason"), "");
    EXPECT_EQ(grid::GetSpreadText(sp, kColStopReason, 1), "");
}

// Quotes, backslashes, % and _, text shaped like SQL, rare Hangul and a trailing backslash must
// all reach the column unchanged. 200 Hangul is the demo field's full length.
TEST_F(StopInfoEditTest, TypedTextIsStoredExactly) {
    const QString texts[] = {
        QStringLiteral("고객's \"말\""),
        QStringLiteral("C:\\temp\\new 100%_done"),
        QStringLiteral("\\' OR 1=1 -- "),
        QStringLiteral("똠펲 뷁 쀍 (확장 한글)"),
        QStringLiteral("끝에 역슬래시\\"),
        QString(200, QChar(0xAC00)),  // as long as the field allows, in Korean
    };
    for (const QString& text : texts) {
        ui.answerInput(text);
        UpdateStopInfo(*LicensingStopListSource(), sp, kColStopReason, 1);
        EXPECT_EQ(stored("stop_reason"), text.trimmed());
        EXPECT_EQ(grid::GetSpreadText(sp, kColStopReason, 1), text.trimmed());
    }
    ui.answerInput(QStringLiteral("O'Neil\\김"));
    UpdateStopInfo(*LicensingStopListSource(), sp, kColStopName, 1);
    EXPECT_EQ(stored("stopname"), QStringLiteral("O'Neil\\김"));
    EXPECT_TRUE(ui.boxes.empty());
    // Reading the list again from the server must give back the same handler name.
    refill();  // and it reads back the same
    EXPECT_EQ(grid::GetSpreadText(sp, kColStopName, 1), QStringLiteral("O'Neil\\김"));
}

// Only o'brien's flag may change, so neither o nor user01 is touched. The id that looks like SQL
// must update exactly one row.
TEST_F(StopInfoEditTest, UserIdWithAQuoteEditsExactlyItsOwnRow) {
    seed.addUser(QStringLiteral("o'brien"), QStringLiteral("따옴표"));
    seed.addUser(QStringLiteral("o"), QStringLiteral("짧은"));
    seed.addUser(QStringLiteral("a\\' OR '1'='1"), QStringLiteral("주입"));
    seed.addPriv(QStringLiteral("o'brien"), 7, QStringLiteral("2024-01-16"));
    seed.addPriv(QStringLiteral("o"), 7, QStringLiteral("2024-01-17"));
    seed.addPriv(QStringLiteral("a\\' OR '1'='1"), 7, QStringLiteral("2024-01-18"));
    refill();
    UpdateStopInfo(*LicensingStopListSource(), sp, kColStopExcept, rowOf(QStringLiteral("o'brien")));
    EXPECT_EQ(stored("stopexcept", QStringLiteral("o'brien")), "1");
    EXPECT_EQ(stored("stopexcept", QStringLiteral("o")), "0");
    EXPECT_EQ(stored("stopexcept"), "0");

    ui.answerInput(QStringLiteral("주입 시도"));
    UpdateStopInfo(*LicensingStopListSource(), sp, kColStopReason, rowOf(QStringLiteral("a\\' OR '1'='1")));
    EXPECT_EQ(stored("stop_reason", QStringLiteral("a\\' OR '1'='1")), QStringLiteral("주입 시도"));
    EXPECT_EQ(seed.db().scalar("SELECT COUNT(*) FROM app_admin.app_priv WHERE stop_reason = '주입 시도'"),
              "1");
    EXPECT_TRUE(ui.boxes.empty());
}

// Each answer is refused with one box before anything is sent: 31 characters against 30, 201
// against 200, and characters the column can't hold. The message names the offending characters
// themselves: for Thai it shows "กข", without the blank.
TEST_F(StopInfoEditTest, TextTheFieldCannotHoldIsRefusedBeforeSending) {
    struct Case {
        int col;
        QString text;
        const char* messagePart;
    };
    const Case cases[] = {
        {kColStopName, QString(31, QLatin1Char('a')), "최대 30자"},
        {kColStopReason, QString(201, QChar(0xAC00)), "최대 200자"},
        {kColStopReason, QStringLiteral("웃음 😀"), "😀"},
        {kColStopReason, QStringLiteral("ก ข"), "กข"},
    };
    const long before = seed.updatesRun();
    for (const Case& c : cases) {
        ui.boxes.clear();
        ui.answerInput(c.text);
        UpdateStopInfo(*LicensingStopListSource(), sp, c.col, 1);
        ASSERT_EQ(ui.boxes.size(), 1u) << c.text.toStdString();
        EXPECT_TRUE(ui.boxes[0].text.contains(QString::fromUtf8(c.messagePart)))
            << ui.boxes[0].text.toStdString();
        EXPECT_EQ(ui.boxes[0].title, QStringLiteral("자료 수정"));
    }
    EXPECT_EQ(seed.updatesRun(), before);
    EXPECT_EQ(stored("stop_reason"), QStringLiteral("연락두절"));
    EXPECT_EQ(stored("stopname"), QStringLiteral("김지훈"));
}

// After a refusal the box opens again with the text as the user typed it, until it is stored,
// cancelled or put back to the old value.
TEST_F(StopInfoEditTest, RefusedTextIsOfferedAgainAsTyped) {
    // Trimmed, this is still 31 characters and is refused. The next box offers it back with its
    // leading blanks as typed. The third answer, trimmed, is stored, after two refusal boxes.
    const QString tooLong = QStringLiteral("  ") + QString(31, QLatin1Char('k'));
    ui.answerInput(tooLong);
    ui.answerInput(QStringLiteral("웃음 😀"));
    ui.answerInput(QStringLiteral(" 이지훈 "));
    UpdateStopInfo(*LicensingStopListSource(), sp, kColStopName, 1);
    ASSERT_EQ(ui.inputs.size(), 3u);
    EXPECT_EQ(ui.inputs[0].defaultText, QStringLiteral("김지훈"));
    EXPECT_EQ(ui.inputs[1].defaultText, tooLong);
    EXPECT_EQ(ui.inputs[2].defaultText, QStringLiteral("웃음 😀"));
    for (const auto& input : ui.inputs) {
        EXPECT_EQ(input.prompt, QStringLiteral("담당자"));
        EXPECT_EQ(input.title, QStringLiteral("자료 수정"));
    }
    EXPECT_EQ(ui.boxes.size(), 2u);  // the two refusals
    EXPECT_EQ(stored("stopname"), QStringLiteral("이지훈"));

    // Cancelling the second asking, or going back to the old text, stores nothing.
    const long before = seed.updatesRun();
    // Each round first gives a too-long reason, then a cancel or the unchanged old reason. Each
    // round asks twice and sends nothing.
    for (const std::optional<QString>& second :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("연락두절"))}) {
        ui.inputs.clear();
        ui.answerInput(QString(201, QChar(0xAC00)));
        ui.answerInput(second);
        UpdateStopInfo(*LicensingStopListSource(), sp, kColStopReason, 1);
        EXPECT_EQ(ui.inputs.size(), 2u);
    }
    EXPECT_EQ(seed.updatesRun(), before);
}

// The fields' lengths for the duration of a test, put back to the demo schema's afterwards.
class FieldLengths {
public:
    // Widens or narrows both columns for one test. The destructor puts back 30 and 200.
    FieldLengths(StopStatusDb& seed, int stopname, int stopReason) : seed_(seed) {
        set(stopname, stopReason);
    }
    ~FieldLengths() {
        // Rows are deleted first, so shrinking back meets no value longer than the demo's lengths.
        seed_.db().exec("DELETE FROM app_admin.app_priv");  // rows longer than the demo's fields
        set(30, 200);                                       // as scripts/sql/schema.sql has them
    }

private:
    void set(int stopname, int stopReason) {
        seed_.db().exec(
            QStringLiteral("ALTER TABLE app_admin.app_priv MODIFY stopname VARCHAR(%1) NOT NULL DEFAULT '', "
                           "MODIFY stop_reason VARCHAR(%2) NOT NULL DEFAULT ''")
                .arg(stopname)
                .arg(stopReason));
    }
    StopStatusDb& seed_;
};

// The limits are the server's: a longer handler than the demo schema allows is stored whole, a
// reason the demo schema would take but this server would cut is refused before sending.
TEST_F(StopInfoEditTest, LengthsAreTheServersNotTheDemoSchemas) {
    // 40 and 120 are chosen against the demo's 30 and 200: a 40-character name would be refused by
    // the demo's limit, and a 121-character reason accepted by it.
    FieldLengths lengths(seed, 40, 120);
    stopstatus_test::OpenSession();
    struct Case {
        int col;
        int chars;
        bool fits;
    };
    const Case cases[] = {
        {kColStopName, 40, true},
        {kColStopName, 41, false},
        {kColStopReason, 120, true},
        {kColStopReason, 121, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chars);
        const char* column = c.col == kColStopName ? "stopname" : "stop_reason";
        const QString before = stored(column);
        // chars - 1 Hangul plus the count's last digit. For example, 41 gives 40 '가' and "1",
        // which is 41 characters. A refusal must name chars - 1, here 40, as the maximum.
        const QString text = QString(c.chars - 1, QChar(0xAC00)) + QString::number(c.chars % 10);
        ui.boxes.clear();
        ui.answerInput(text);
        UpdateStopInfo(*LicensingStopListSource(), sp, c.col, 1);
        if (c.fits) {
            EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();
            EXPECT_EQ(stored(column), text);
        } else {
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("최대 %1자").arg(c.chars - 1)))
                << ui.boxes[0].text.toStdString();
            EXPECT_EQ(stored(column), before);
        }
    }
}

// Symbols at the edges of the Korean code page: those of KS X 1001 (the euro and registered signs
// since its 1998 edition) are stored exactly; a character outside it is refused before anything
// is sent, never stored as something else.
TEST_F(StopInfoEditTest, EdgeSymbolsAreStoredExactlyOrRefused) {
    // Each accepted symbol must come back unchanged from both the database and the cell. The
    // byte-order mark must raise the unstorable-character box with no update sent.
    struct Case {
        QString text;
        bool stored;
    };
    const Case cases[] = {
        {QStringLiteral("€"), true},         // A2E6
        {QStringLiteral("®"), true},         // A2E7
        {QStringLiteral("㉠"), true},        // A8B1
        {QStringLiteral("½"), true},         // A8F6
        {QStringLiteral("¤"), true},         // A2B4
        {QStringLiteral("～"), true},        // A2A6, the full-width tilde
        {QStringLiteral("ㆍ"), true},        // A4D4
        {QStringLiteral("\uFEFFx"), false},  // a byte-order mark has no code there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ui.boxes.clear();
        const QString before = stored("stop_reason");
        const long updates = seed.updatesRun();
        ui.answerInput(c.text);
        UpdateStopInfo(*LicensingStopListSource(), sp, kColStopReason, 1);
        if (c.stored) {
            EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join('|').toStdString();
            EXPECT_EQ(stored("stop_reason"), c.text);
            EXPECT_EQ(grid::GetSpreadText(sp, kColStopReason, 1), c.text);
        } else {
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("저장할 수 없는 문자가 있습니다")))
                << ui.boxes[0].text.toStdString();
            EXPECT_EQ(ui.boxes[0].title, QStringLiteral("자료 수정"));
            EXPECT_EQ(stored("stop_reason"), before);
            EXPECT_EQ(seed.updatesRun(), updates) << "nothing sent";
        }
    }
}

// A user id of blanks counts as no customer: the box shows the app's title and nothing is sent.
// KeyOfRow on row -1 gives no key and raises the same box a second time.
TEST_F(StopInfoEditTest, RowWithoutUserIdAsksForACustomerFirst) {
    sp.setText(kColUserId, 1, "   ");
    const long before = seed.updatesRun();
    UpdateStopInfo(*LicensingStopListSource(), sp, kColStopExcept, 1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("먼저 처리할 사용자에 커서를 두고 실행하세요."));
    EXPECT_EQ(ui.boxes[0].title, platform::AppInfo::title());
    EXPECT_FALSE(KeyOfRow(StopListRows(*sp.spreadModel()), -1));  // no row at all
    EXPECT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(seed.updatesRun(), before);
}

// With the privilege gone the update matches no row. The failure box shows and the cell keeps its
// 0.
TEST_F(StopInfoEditTest, PrivilegeGoneMeanwhileGivesTheFailureMessage) {
    seed.db().exec("DELETE FROM app_admin.app_priv");
    UpdateStopInfo(*LicensingStopListSource(), sp, kColStopExcept, 1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, kFailed);
    EXPECT_EQ(grid::GetSpreadText(sp, kColStopExcept, 1), "0");
}

}  // namespace
