veltorin_gtest(json_tests LABEL net
  SOURCES json_test.cpp JsonDecimal_test.cpp
  LIBS veltorin_net)
