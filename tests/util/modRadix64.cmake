veltorin_gtest(util_radix64_tests LABEL util SOURCES modRadix64_test.cpp LIBS veltorin_util)
