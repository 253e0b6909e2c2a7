# The game's rule and scene tests compiled to wasm and run under node, so the same rules are
# proven on the browser's build; the suites that start processes, open windows or read the
# desktop's file system stay native. The page itself is tested in headless Chromium
# (tests/web/).
foreach(suite engine game sounds)
  file(GLOB suite_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${suite}/*.cpp)
  add_executable(wasm_${suite}_tests ${suite_sources})
  target_include_directories(wasm_${suite}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(wasm_${suite}_tests PRIVATE ${${suite}_suite_layer} GTest::gtest_main
                        GTest::gmock boothill_warnings)
  target_link_options(wasm_${suite}_tests PRIVATE -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1
                      -sEXIT_RUNTIME=1 -sNODERAWFS=0)
  add_test(NAME wasm_${suite}
           COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:wasm_${suite}_tests>)
endforeach()

# The page in headless Chromium: title, spin, reload, a second tab, offline (tests/web/). It
# reports itself skipped (77) where Chromium cannot start.
find_program(NODE_PROGRAM node REQUIRED NO_CMAKE_FIND_ROOT_PATH)
add_test(NAME browser COMMAND ${NODE_PROGRAM} ${CMAKE_SOURCE_DIR}/tests/web/browser_test.mjs
                              ${BOOTHILL_PAGE_DIR})
set_tests_properties(browser PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL ON)
