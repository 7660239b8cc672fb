# Tests run with a home and settings folders of their own in the build
# tree, so nothing they do reaches the user's.
set(TEST_SANDBOX ${CMAKE_BINARY_DIR}/tests/sandbox)
file(MAKE_DIRECTORY ${TEST_SANDBOX}/home ${TEST_SANDBOX}/config ${TEST_SANDBOX}/data ${TEST_SANDBOX}/cache)
file(MAKE_DIRECTORY ${TEST_SANDBOX}/runtime)
file(CHMOD ${TEST_SANDBOX}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
# And the same fonts on every machine, whatever its desktop prefers.
set(TEST_FONTS FONTCONFIG_FILE=${CMAKE_CURRENT_LIST_DIR}/fonts.conf)
set(TEST_ENVIRONMENT
  HOME=${TEST_SANDBOX}/home
  XDG_CONFIG_HOME=${TEST_SANDBOX}/config
  XDG_DATA_HOME=${TEST_SANDBOX}/data
  XDG_CACHE_HOME=${TEST_SANDBOX}/cache
  XDG_RUNTIME_DIR=${TEST_SANDBOX}/runtime
  # No session bus: the file dialogs are Qt's own, whatever portal the
  # desktop runs.
  DBUS_SESSION_BUS_ADDRESS=disabled:
  ${TEST_FONTS})
