veltorin_gtest(app_Main_tests LABEL app DB SOURCES Main_test.cpp LIBS veltorin_app)
