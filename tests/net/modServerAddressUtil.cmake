veltorin_gtest(net_address_tests LABEL net
  SOURCES modServerAddressUtil_test.cpp
  LIBS veltorin_net)
