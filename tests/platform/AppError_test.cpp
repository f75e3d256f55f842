/*
 * Checks the message built for an error raised in a procedure, with its number, description,
 * procedure and owning module or form, and that it reaches the user as one OK box.
 */
#include "platform/AppError.h"

#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(AppError, StandardMessageForModulesAndForms) {
    const AppError e(9);
    EXPECT_EQ(FormatProcError(e, "Insert", "cStringBuilder"),
              "Error 9 (Subscript out of range) in procedure Insert of Module cStringBuilder");
    EXPECT_EQ(FormatProcError(AppError(2013, "cMysql::query", "Lost connection"), "spMain_Click", "FrmMain",
                              Owner::Form),
              "Error 2013 (Lost connection) in procedure spMain_Click of Form FrmMain");
}

TEST(AppError, ShownThroughTheUiServiceWithOkButton) {
    support::ScriptedUi ui;
    // A plain exception, not an AppError, is shown as error 5 with its own text.
    ShowProcError(std::runtime_error("boom"), "CheckLogin", "modMain");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Error 5 (boom) in procedure CheckLogin of Module modMain");
    EXPECT_EQ(ui.boxes[0].style, kOkOnly);
}
