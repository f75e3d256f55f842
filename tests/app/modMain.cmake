veltorin_gtest(app_modmain_tests LABEL app DB SOURCES modMain_test.cpp LIBS veltorin_app veltorin_builtin)
