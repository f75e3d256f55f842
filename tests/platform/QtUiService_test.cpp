// The input box on a real Qt dialog: the same box with or without completions, the offered
// values in their order, free typing, OK and Cancel.
#include "platform/ui/QtUiService.h"

#include "platform/AppInfo.h"
#include "support/QtTestPrinters.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Runs play on the input box once it is open (modal), then returns the box's answer.
std::optional<QString> withInputBox(const std::function<void(QInputDialog&, QLineEdit&)>& play,
                                    const QString& title, const QStringList& completions) {
    bool played = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        QLineEdit* edit = dialog ? dialog->findChild<QLineEdit*>() : nullptr;
        if (!dialog || !edit) {
            ADD_FAILURE() << "no input box";
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        played = true;
        play(*dialog, *edit);
    });
    QtUiService service;
    auto answer =
        service.inputBox(QStringLiteral("사용중지 사유"), title, QStringLiteral("연락두절"), completions);
    EXPECT_TRUE(played);
    return answer;
}

QStringList offered(QCompleter& c) {
    QStringList out;
    for (int r = 0; r < c.completionModel()->rowCount(); ++r)
        out << c.completionModel()->index(r, 0).data().toString();
    return out;
}

void type(QLineEdit& edit, const QString& text) {
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

const QStringList kValues{QStringLiteral("폐업"), QStringLiteral("연락두절"), QStringLiteral("가격 부담"),
                          QStringLiteral("폐업 예정")};

}  // namespace

TEST(QtUiServiceInputBox, OffersTheValuesInTheirOrderAndStillTakesAnyText) {
    const auto answer = withInputBox(
        [](QInputDialog& dialog, QLineEdit& edit) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("자료 수정"));
            EXPECT_EQ(dialog.labelText(), QStringLiteral("사용중지 사유"));
            EXPECT_EQ(edit.text(), QStringLiteral("연락두절"));
            QCompleter* completer = edit.completer();
            ASSERT_NE(completer, nullptr);
            // The down arrow on the untouched (selected) text shows every value, in order.
            edit.selectAll();
            QTest::keyClick(&edit, Qt::Key_Down);
            EXPECT_TRUE(completer->popup()->isVisible());
            EXPECT_EQ(offered(*completer), kValues);
            QTest::keyClick(completer->popup(), Qt::Key_Escape);
            // Typing part of a value offers the values that hold it, still in order.
            edit.clear();
            type(edit, QStringLiteral("업"));
            EXPECT_TRUE(completer->popup()->isVisible());
            EXPECT_EQ(offered(*completer),
                      (QStringList{QStringLiteral("폐업"), QStringLiteral("폐업 예정")}));
            QTest::keyClick(completer->popup(), Qt::Key_Escape);
            // A text of its own is taken with Enter, as before.
            type(edit, QStringLiteral(" 뒤 새 사유"));
            EXPECT_FALSE(completer->popup()->isVisible());
            QTest::keyClick(&edit, Qt::Key_Return);
        },
        QStringLiteral("자료 수정"), kValues);
    EXPECT_EQ(answer, std::optional<QString>(QStringLiteral("업 뒤 새 사유")));
}

TEST(QtUiServiceInputBox, WithoutValuesItIsThePlainBoxAndCancelGivesNothing) {
    const auto answer = withInputBox(
        [](QInputDialog& dialog, QLineEdit& edit) {
            EXPECT_EQ(dialog.windowTitle(), AppInfo::title());  // an empty title
            EXPECT_EQ(edit.completer(), nullptr);
            edit.setText(QStringLiteral("바뀐 값"));
            dialog.reject();
        },
        QString(), QStringList());
    EXPECT_EQ(answer, std::nullopt);
}
