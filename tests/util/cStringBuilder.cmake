veltorin_gtest(util_tests LABEL util
  SOURCES cStringBuilder_test.cpp mdlCommonQV_test.cpp
  LIBS veltorin_util)
