veltorin_gtest(stopstatus_logic_tests LABEL stopstatus
  SOURCES StopListLogic_test.cpp
  LIBS veltorin_stopstatus)
