veltorin_gtest(platform_tests LABEL platform
  SOURCES ProfileFile_test.cpp AnsiCodec_test.cpp AppError_test.cpp InstanceGuard_test.cpp
  LIBS veltorin_platform)
