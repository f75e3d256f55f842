veltorin_gtest(stopstatus_logic_tests LABEL stopstatus
  SOURCES StopListLogic_test.cpp
  LIBS veltorin_stopstatus)

veltorin_gtest(stopstatus_db_tests LABEL stopstatus DB
  SOURCES StopStatusDb.cpp StopListQuery_test.cpp StopInfoEdit_test.cpp FrmMain_test.cpp
  LIBS veltorin_stopstatus veltorin_builtin)
