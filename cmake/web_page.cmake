# The browser's build of the game: boothill.js, boothill.wasm and boothill.data (the art and
# fonts, packed) in BOOTHILL_PAGE_DIR, beside the page of web/ with the build's identity written
# into its service worker. The frame is the browser's (no ASYNCIFY), and nothing starts threads.

set(page_dir ${BOOTHILL_PAGE_DIR})
set(page_start ${CMAKE_SOURCE_DIR}/src/web/page_start.js)
set_target_properties(boothill PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${page_dir} SUFFIX ".js"
                      LINK_DEPENDS "${page_start};${asset_dir}/.copied")
target_link_options(boothill PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  # main() returns once the frame is handed to the browser; the game lives on.
  -sEXIT_RUNTIME=0
  --pre-js ${page_start}
  --preload-file ${asset_dir}@/assets
  # SDL's audio and timers call these runtime functions; built from source rather than as
  # emscripten's port, SDL does not ask for them itself. (Read from a file: their names start
  # with '$', which no shell or make should see.)
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/src/web/runtime_functions.json)

file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
add_custom_command(
  OUTPUT ${page_dir}/service-worker.js
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/web -DPAGE=${page_dir}
          -P ${CMAKE_SOURCE_DIR}/cmake/stamp_page.cmake
  DEPENDS boothill ${page_files} ${CMAKE_SOURCE_DIR}/cmake/stamp_page.cmake
  COMMENT "Writing the page")
add_custom_target(boothill_page ALL DEPENDS ${page_dir}/service-worker.js)
