veltorin_gtest(app_frmLogin_tests LABEL app DB SOURCES frmLogin_test.cpp LIBS veltorin_app)
