veltorin_gtest(db_recordset_tests LABEL db SOURCES Recordset_test.cpp LIBS veltorin_db)
veltorin_gtest(db_cmysql_tests LABEL db DB SOURCES cMySQL_test.cpp DbTestSupport.cpp LIBS veltorin_db veltorin_builtin)
veltorin_gtest(db_session_tests LABEL db DB SOURCES modMySQL_Func_test.cpp DbTestSupport.cpp LIBS veltorin_db veltorin_builtin)
