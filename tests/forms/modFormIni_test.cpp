// Window and grid layout files: what is read, what is ignored, and when nothing is written.
#include "forms/modFormIni.h"
#include "grid/SpreadGrid.h"
#include "platform/AppInfo.h"
#include "platform/ProfileFile.h"
#include "platform/ui/Twips.h"
#include "support/FileBytes.h"
#include "support/QtTestPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempFolder.h"
#ifndef Q_OS_WIN
#include "support/TmpfsMount.h"
#endif

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>

using grid::SpreadGrid;

namespace {

// Fixture form named FrmMain holding two grids: spMain, and sp with index 2. The tests pass only
// the form to the load and save calls, so both grids are parented to it, and the form owns and
// deletes them.
class FormIni : public ::testing::Test {
protected:
    // The geometry is set before any show, so tests that expect nothing to be applied can compare
    // against these exact values.
    FormIni() {
        form.setObjectName(QStringLiteral("FrmMain"));
        form.setGeometry(100, 120, 640, 480);
        grid = new SpreadGrid(&form);
        grid->setObjectName(QStringLiteral("spMain"));
        grid->setMaxCols(5);
        grid->setMaxRows(3);
        member = new SpreadGrid(&form);
        member->setObjectName(QStringLiteral("sp"));
        // With index 2, this grid's widths are stored and read under sp_2_ColsWidth, and the name
        // sp alone is not used.
        member->setProperty("index", 2);
        member->setMaxCols(2);
    }
    // The fixture starts with no such folder, which the first test relies on to show that a load
    // creates none.
    QString folder() const { return platform::AppInfo::programPath(QStringLiteral("FormIni")); }
    QString file() const { return QDir(folder()).filePath(QStringLiteral("FrmMain.ini")); }
    QString read(const QString& section, const QString& key) const {
        return platform::GetPrivateProfileString(section, key, QStringLiteral("<none>"), 256, file());
    }
    // The folder is made first because the fixture starts without it.
    void put(const QString& section, const QString& key, const QString& value) {
        QDir().mkpath(folder());
        platform::WritePrivateProfileString(section, key, value, file());
    }
    // Saves are skipped while the window is hidden, and the frame position is known only once it
    // shows, so tests that save or check position call this first.
    void showForm() {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    // Declared first, so it is built before the form and grids and destroyed after them.
    support::TempProgramFolder program;
    // Records each message box shown, so ui.boxes staying empty proves a load or save raised no
    // error box.
    support::ScriptedUi ui;
    QWidget form;
    SpreadGrid* grid;
    SpreadGrid* member;
};

}  // namespace

// With no folder or file, a load leaves geometry and column widths untouched and writes nothing.
TEST_F(FormIni, NoFolderNoFileChangesNothingAndCreatesNothing) {
    const QRect geometry = form.geometry();
    const double width = grid->colWidth(2);
    forms::LoadFormIni(&form);
    EXPECT_EQ(form.geometry(), geometry);
    EXPECT_EQ(grid->colWidth(2), width);
    EXPECT_FALSE(QDir(folder()).exists());
    EXPECT_TRUE(ui.boxes.empty());
}

// The first save of a column width creates the folder and file, and 17.5 is written back as
// "17.5", not rounded.
TEST_F(FormIni, FirstColumnResizeCreatesFolderAndFile) {
    showForm();
    grid->setColWidth(3, 17.5);
    forms::SaveSpreadColWidth(&form, grid, 3);
    member->setColWidth(1, 4);
    forms::SaveSpreadColWidth(&form, member, 1, {.index = 2});
    EXPECT_EQ(read(QStringLiteral("spMain_ColsWidth"), QStringLiteral("3")), QStringLiteral("17.5"));
    EXPECT_EQ(read(QStringLiteral("sp_2_ColsWidth"), QStringLiteral("1")), QStringLiteral("4"));
}

// Both save calls are no-ops on a never-shown window and again on a minimised one, so the file
// never appears.
TEST_F(FormIni, NothingIsWrittenWhileHiddenOrMinimised) {
    forms::SaveSpreadColWidth(&form, grid, 1);  // the window was never shown
    forms::SaveFormPosition(&form);
    EXPECT_FALSE(QFile::exists(file()));
    showForm();
    form.setWindowState(Qt::WindowMinimized);
    forms::SaveFormPosition(&form);
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(FormIni, StoredValuesAreCheckedOneByOne) {
    // Left 0 or below is ignored, Top applies; a value is cut to 9 characters before the numeric
    // test (so "1500.0000x" reads as 1500); text is ignored; minimised is never applied.
    put(QStringLiteral("FormPosition"), QStringLiteral("Left"), QStringLiteral("-300"));
    // Top is stored in twips and applied through TwipsToPixelsY.
    put(QStringLiteral("FormPosition"), QStringLiteral("Top"), QStringLiteral("1500"));
    // Ten characters, cut to nine, give "7200.0000", which passes the numeric test as 7200.
    put(QStringLiteral("FormPosition"), QStringLiteral("Width"), QStringLiteral("7200.0000x"));
    put(QStringLiteral("FormPosition"), QStringLiteral("Height"), QStringLiteral("abc"));
    put(QStringLiteral("FormPosition"), QStringLiteral("WindowState"), QStringLiteral("1"));
    put(QStringLiteral("spMain_ColsWidth"), QStringLiteral("1"), QStringLiteral("20"));
    put(QStringLiteral("spMain_ColsWidth"), QStringLiteral("2"), QStringLiteral("wide"));
    // Spaces around a number are accepted, so this reads as 12.
    put(QStringLiteral("spMain_ColsWidth"), QStringLiteral("4"), QStringLiteral(" 12 "));
    // The font size applies to every row, header row 0 included, as the checks below show.
    put(QStringLiteral("spMain_General"), QStringLiteral("FontSize"), QStringLiteral("14"));
    // The row height applies to data rows only; header row 0 keeps its 22.
    put(QStringLiteral("spMain_General"), QStringLiteral("RowHeight"), QStringLiteral("20"));
    put(QStringLiteral("sp_2_ColsWidth"), QStringLiteral("2"), QStringLiteral("6"));
    const QRect before = form.geometry();
    const double width2 = grid->colWidth(2);

    forms::LoadFormIni(&form);
    showForm();  // the position is the frame's, known once the window shows

    EXPECT_EQ(form.x(), before.x());
    EXPECT_EQ(form.y(), platform::TwipsToPixelsY(1500));
    EXPECT_EQ(form.width(), platform::TwipsToPixelsX(7200));
    EXPECT_EQ(form.height(), before.height());
    EXPECT_FALSE(form.windowState() & Qt::WindowMinimized);
    EXPECT_EQ(grid->colWidth(1), 20);
    EXPECT_EQ(grid->colWidth(2), width2);
    EXPECT_EQ(grid->colWidth(4), 12);
    // fontSize() reads the current cell, so a cell is selected first.
    grid->setCol(1);
    grid->setRow(1);
    EXPECT_EQ(grid->fontSize(), 14);
    grid->setRow(0);
    EXPECT_EQ(grid->fontSize(), 14);
    EXPECT_EQ(grid->rowHeight(1), 20);
    EXPECT_EQ(grid->rowHeight(0), 22);
    EXPECT_EQ(member->colWidth(2), 6);
    EXPECT_TRUE(ui.boxes.empty());
}

// A negative width is dropped on its own, while Left and the column width in the same file are
// still applied.
TEST_F(FormIni, InvalidSizeIsSkippedAndTheRestStillLoads) {
    put(QStringLiteral("FormPosition"), QStringLiteral("Left"), QStringLiteral("900"));
    put(QStringLiteral("FormPosition"), QStringLiteral("Width"), QStringLiteral("-5000"));
    put(QStringLiteral("spMain_ColsWidth"), QStringLiteral("1"), QStringLiteral("15"));
    const int width = form.width();
    forms::LoadFormIni(&form);
    showForm();
    EXPECT_EQ(form.width(), width);
    EXPECT_EQ(form.x(), platform::TwipsToPixelsX(900));
    EXPECT_EQ(grid->colWidth(1), 15);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(FormIni, MaximisedCloseKeepsTheNormalPositionForNextTime) {
    showForm();
    form.setGeometry(150, 90, 600, 400);
    // Lets the new geometry settle before it is saved.
    QCoreApplication::processEvents();
    forms::SaveFormPosition(&form);
    EXPECT_EQ(read(QStringLiteral("FormPosition"), QStringLiteral("WindowState")), "0");
    const QString left = read(QStringLiteral("FormPosition"), QStringLiteral("Left"));
    // Compared with form.x() rather than 150, since the stored Left is the frame's position.
    EXPECT_EQ(left.toDouble(), platform::PixelsToTwipsX(form.x()));
    EXPECT_EQ(read(QStringLiteral("FormPosition"), QStringLiteral("Width")).toDouble(),
              platform::PixelsToTwipsX(600));
    EXPECT_EQ(read(QStringLiteral("FormPosition"), QStringLiteral("Height")).toDouble(),
              platform::PixelsToTwipsY(400));

    // While maximised, WindowState becomes 2, but Left and Width keep the normal-state values
    // written before.
    form.setWindowState(Qt::WindowMaximized);
    QCoreApplication::processEvents();
    forms::SaveFormPosition(&form);
    EXPECT_EQ(read(QStringLiteral("FormPosition"), QStringLiteral("WindowState")), "2");
    EXPECT_EQ(read(QStringLiteral("FormPosition"), QStringLiteral("Left")), left);
    EXPECT_EQ(read(QStringLiteral("FormPosition"), QStringLiteral("Width")).toDouble(),
              platform::PixelsToTwipsX(600));

    // The next start: the normal size first, then maximised.
    QWidget next;
    // The same object name makes the load read the same FrmMain.ini.
    next.setObjectName(QStringLiteral("FrmMain"));
    next.setGeometry(10, 10, 300, 200);
    forms::LoadFormIni(&next);
    EXPECT_EQ(next.width(), 600);
    EXPECT_EQ(next.height(), 400);
    EXPECT_TRUE(next.windowState() & Qt::WindowMaximized);
}

// A saved position on a screen that is gone, or partly off one, is moved wholly inside the work
// area, keeping its size.
TEST_F(FormIni, APositionOffEveryScreenOrPartlyOffItComesWhollyInsideTheWorkArea) {
    // The test platform's one screen; a place saved on a monitor to its right that is gone.
    if (QGuiApplication::platformName() == QLatin1String("minimal"))
        GTEST_SKIP() << "windows are not fitted on the minimal platform's 240 x 320 screen";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The size is capped at half the screen in each direction, so it always fits.
    const QSize size(std::min(300, screen.width() / 2), std::min(200, screen.height() / 2));
    put(QStringLiteral("FormPosition"), QStringLiteral("Left"),
        QString::number(platform::PixelsToTwipsX(screen.right() + 700)));
    put(QStringLiteral("FormPosition"), QStringLiteral("Top"), QString::number(platform::PixelsToTwipsY(40)));
    const auto twips = [](double v) { return QString::number(v); };
    put(QStringLiteral("FormPosition"), QStringLiteral("Width"), twips(platform::PixelsToTwipsX(size.width())));
    put(QStringLiteral("FormPosition"), QStringLiteral("Height"), twips(platform::PixelsToTwipsY(size.height())));
    // The frame round the window, as the platform gives it before the window shows.
    const auto frame = [&] {
        // Frame margins are taken as empty when the form has no native window yet.
        const QMargins m = form.windowHandle() ? form.windowHandle()->frameMargins() : QMargins();
        return form.geometry().marginsAdded(m);
    };
    forms::LoadFormIni(&form);
    // Pulled back flush with the work area's right edge, frame included.
    EXPECT_EQ(frame().right(), screen.right());
    EXPECT_TRUE(screen.contains(frame())) << frame();
    EXPECT_EQ(form.size(), size);
    EXPECT_TRUE(ui.boxes.empty());

    // Partly on the screen: brought wholly inside it, at its right edge.
    put(QStringLiteral("FormPosition"), QStringLiteral("Left"),
        QString::number(platform::PixelsToTwipsX(screen.right() - 100)));
    // Starting 100 pixels left of the right edge, the window still overhangs, so it is moved flush
    // right as well.
    forms::LoadFormIni(&form);
    EXPECT_EQ(frame().right(), screen.right());
    EXPECT_EQ(form.size(), size);
}

#ifndef Q_OS_WIN
// A save on a full disk says "Disk full" and leaves the file it had whole; on a read-only folder
// it says what it always said.
TEST_F(FormIni, AFailedSaveIsNamedByItsCause) {
    // Hidden windows write nothing, so the form must be shown for a save to be attempted.
    showForm();
    struct Case {
        const char* options;
        long number;
    };
    // One case mounts a small tmpfs that is then filled; the other mounts it read-only. Each
    // expects its own error number from both save calls.
    for (const Case c :
         {Case{"size=64k", platform::kErrDiskFull}, Case{"ro", platform::kErrPathFileAccess}}) {
        SCOPED_TRACE(c.options);
        support::TmpfsMount disk(folder(), QString::fromLatin1(c.options));
        ASSERT_TRUE(disk.mounted());
        QByteArray before = "<missing>";
        // In the full-disk case a file is written before filling, so the byte check proves a
        // failed save leaves the old file as it was.
        if (c.number == platform::kErrDiskFull) {
            put(QStringLiteral("spMain_ColsWidth"), QStringLiteral("1"), QStringLiteral("20"));
            before = support::ReadFileBytes(file());
            disk.fill();
        }
        EXPECT_EQ(support::ErrorNumberOf([&] { forms::SaveSpreadColWidth(&form, grid, 2); }), c.number);
        EXPECT_EQ(support::ErrorNumberOf([&] { forms::SaveFormPosition(&form); }), c.number);
        EXPECT_EQ(support::ReadFileBytes(file()), before);
        // A failed save leaves no .tmp file behind in the folder.
        EXPECT_TRUE(QDir(folder()).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty());
    }
}
#endif

