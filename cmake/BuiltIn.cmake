# Built-in addresses, secrets and account names. The defaults talk to the local demo servers
# that scripts/demo starts on loopback; a vendor build passes its own values with -D.
# Loopback addresses are written as numbers: the client library takes "localhost" to mean its socket.
set(VELTORIN_LICENSE_HOST     "127.0.0.1" CACHE STRING "Licensing database server (also the default update server)")
set(VELTORIN_LICENSE_HOST_ALT "127.0.0.3" CACHE STRING "Alternate address of the licensing database server")
set(VELTORIN_UPDATE_HOST      "${VELTORIN_LICENSE_HOST}:8480" CACHE STRING "Default update server (host[:port]); the licensing server's address")
set(VELTORIN_INHOUSE_HOST     "127.0.0.2" CACHE STRING "Default in-house database server")
set(VELTORIN_INHOUSE_PASSWORD "qvIn#726" CACHE STRING "Password of the in-house database account qv_inhouse (8 characters)")
# Base64 credentials of the licensing database: for the two known servers and for any other.
set(VELTORIN_DB_USER_KNOWN    "YWRtbg=="         CACHE STRING "Base64 of the 4-character user for the known licensing servers")
set(VELTORIN_DB_PASS_KNOWN    "TGljM25zZSEyMDI0" CACHE STRING "Base64 of the 12-character password for the known licensing servers")
set(VELTORIN_DB_USER_OTHER    "c3RvcHZ3cg=="     CACHE STRING "Base64 of the 7-character user for other servers")
set(VELTORIN_DB_PASS_OTHER    "T3RoZXJQYXNzIzE=" CACHE STRING "Base64 of the 11-character password for other servers")
set(VELTORIN_DEADLOCK_ACCOUNT "vt_batchsvc" CACHE STRING "Database account (11 characters) whose deadlocks are retried")
set(VELTORIN_INSTALLER_HOST   "${VELTORIN_LICENSE_HOST}:8480" CACHE STRING "Host of the maker's web site that offers the data-access installer")
set(VELTORIN_ADDRESS_SERVICE_HOST "${VELTORIN_LICENSE_HOST}:8480" CACHE STRING "Host[:port] of the server-address service")

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuiltIn.h.in ${CMAKE_BINARY_DIR}/generated/BuiltIn.h @ONLY)
add_library(veltorin_builtin INTERFACE)
target_include_directories(veltorin_builtin INTERFACE ${CMAKE_BINARY_DIR}/generated)

# The database accounts of these credentials, for the demo and test servers.
function(veltorin_decode_base64 out text)
  execute_process(COMMAND sh -c "printf '%s' '${text}' | base64 -d" OUTPUT_VARIABLE decoded)
  set(${out} "${decoded}" PARENT_SCOPE)
endfunction()
veltorin_decode_base64(DB_USER_KNOWN "${VELTORIN_DB_USER_KNOWN}")
veltorin_decode_base64(DB_PASS_KNOWN "${VELTORIN_DB_PASS_KNOWN}")
veltorin_decode_base64(DB_USER_OTHER "${VELTORIN_DB_USER_OTHER}")
veltorin_decode_base64(DB_PASS_OTHER "${VELTORIN_DB_PASS_OTHER}")
configure_file(${PROJECT_SOURCE_DIR}/scripts/sql/accounts.sql.in ${CMAKE_BINARY_DIR}/generated/accounts.sql @ONLY)
