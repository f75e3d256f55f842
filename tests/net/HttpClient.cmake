veltorin_gtest(net_http_tests LABEL net
  SOURCES HttpClient_test.cpp
  LIBS veltorin_net)
