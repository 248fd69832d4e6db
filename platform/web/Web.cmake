# The browser build (preset `web`, emscripten): the same engine, game and window code as the
# desktop, on WebGL 2, with SDL2 and SQLite built from Debian's sources by web.sh into
# FARMSTEAD_WEB_DEPS. Two programs: the page (build/web/index.html with its .js, .wasm and
# .data) and the headless game for node, which plays the same seconds as the desktop's.
enable_language(C)
set(FARMSTEAD_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps" CACHE PATH
    "Where web.sh keeps SDL2 and SQLite built for the browser")
set(FARMSTEAD_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" CACHE FILEPATH
    "The interface font (Debian package fonts-dejavu-core)")
if(NOT EXISTS "${FARMSTEAD_WEB_DEPS}/sqlite/sqlite3.c" OR NOT EXISTS "${FARMSTEAD_WEB_DEPS}/sdl2/lib/libSDL2.a")
  message(FATAL_ERROR "SDL2 and SQLite for the browser are not built in ${FARMSTEAD_WEB_DEPS}: run ./web.sh --build-only")
endif()

# The content loader and the store catch exceptions: without them bad content would abort.
add_compile_options(-fexceptions)
# Its compiler finds coroutines in std::experimental (compat/coroutine) and says that this
# will end with the next compiler, which this toolchain is not.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-fexceptions)

# Header-only libraries come from Debian's packages, reached through links to them alone (the
# host's /usr/include as a whole would shadow the browser's C library).
set(WEB_HOST_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${WEB_HOST_HEADERS}")
foreach(dir glm nlohmann stb)
  file(CREATE_LINK "/usr/include/${dir}" "${WEB_HOST_HEADERS}/${dir}" SYMBOLIC)
endforeach()

add_library(farmstead_sqlite STATIC "${FARMSTEAD_WEB_DEPS}/sqlite/sqlite3.c")
target_include_directories(farmstead_sqlite SYSTEM PUBLIC "${FARMSTEAD_WEB_DEPS}/sqlite")
# One thread, no extensions to load; its own warnings are not ours to fix.
target_compile_definitions(farmstead_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
                           SQLITE_DEFAULT_MEMSTATUS=0)
target_compile_options(farmstead_sqlite PRIVATE -w -Wno-error)

file(GLOB ENGINE_SOURCES CONFIGURE_DEPENDS engine/*.cpp)
add_library(farmstead_engine STATIC ${ENGINE_SOURCES})
target_include_directories(farmstead_engine PUBLIC ${CMAKE_SOURCE_DIR})
# What this libc++ lacks of C++20, filled in; glm and json as system headers, as on the desktop.
target_include_directories(farmstead_engine SYSTEM BEFORE PUBLIC ${CMAKE_SOURCE_DIR}/platform/web/compat)
target_include_directories(farmstead_engine SYSTEM PUBLIC ${WEB_HOST_HEADERS})
target_link_libraries(farmstead_engine PUBLIC farmstead_sqlite)
target_compile_definitions(farmstead_engine PUBLIC GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

file(GLOB PLATFORM_HEADLESS_SOURCES CONFIGURE_DEPENDS platform/headless/*.cpp)
add_library(farmstead_platform_headless STATIC ${PLATFORM_HEADLESS_SOURCES})
target_link_libraries(farmstead_platform_headless PUBLIC farmstead_engine)

file(GLOB GAME_SOURCES CONFIGURE_DEPENDS
  core/*.cpp farm/*.cpp player/*.cpp selling/*.cpp workers/*.cpp economy/*.cpp
  missions/*.cpp presentation/*.cpp tools/*.cpp)
add_library(farmstead_game STATIC ${GAME_SOURCES})
target_link_libraries(farmstead_game PUBLIC farmstead_engine)
target_compile_definitions(farmstead_game PUBLIC FARMSTEAD_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")

file(GLOB APP_SUPPORT_SOURCES CONFIGURE_DEPENDS app/*.cpp)
list(FILTER APP_SUPPORT_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
add_library(farmstead_app STATIC ${APP_SUPPORT_SOURCES})
target_link_libraries(farmstead_app PUBLIC farmstead_game farmstead_platform_headless)

# The headless game under node, reading and writing the machine's files as the desktop's does.
add_executable(farmstead_node app/web/NodeMain.cpp)
target_link_libraries(farmstead_node PRIVATE farmstead_app)
target_link_options(farmstead_node PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1
                    -sEXIT_RUNTIME=1)

# The window's code on WebGL 2 and the browser's storage.
file(GLOB PLATFORM_SDL_SOURCES CONFIGURE_DEPENDS platform/sdl/*.cpp)
# A page's WebGL has no driver for the window to load ahead.
list(FILTER PLATFORM_SDL_SOURCES EXCLUDE REGEX ".*/GlDriverWarmup\\.cpp$")
file(GLOB PLATFORM_WEB_SOURCES CONFIGURE_DEPENDS platform/web/*.cpp)
add_library(farmstead_platform_web STATIC ${PLATFORM_SDL_SOURCES} ${PLATFORM_WEB_SOURCES})
target_include_directories(farmstead_platform_web SYSTEM PUBLIC "${FARMSTEAD_WEB_DEPS}/sdl2/include/SDL2"
                           "${WEB_HOST_HEADERS}/stb")
target_link_libraries(farmstead_platform_web PUBLIC farmstead_engine "${FARMSTEAD_WEB_DEPS}/sdl2/lib/libSDL2.a")

# Debian's stb is a shared library on the desktop; here its code is compiled in.
file(WRITE "${CMAKE_BINARY_DIR}/stb.c" "#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb_truetype.h>\n"
     "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n")
add_library(farmstead_stb STATIC "${CMAKE_BINARY_DIR}/stb.c")
target_include_directories(farmstead_stb PRIVATE "${WEB_HOST_HEADERS}/stb")
target_compile_options(farmstead_stb PRIVATE -w -Wno-error)
target_link_libraries(farmstead_platform_web PUBLIC farmstead_stb)

# What the page loads as files: the content as it is now, the shaders with the ES 3.0 header,
# the font.
set(WEB_ASSETS "${CMAKE_BINARY_DIR}/assets")
file(GLOB_RECURSE WEB_CONTENT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
file(GLOB WEB_SHADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/sdl/shaders/*)
add_custom_command(
  OUTPUT "${WEB_ASSETS}/stamp"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${WEB_ASSETS}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${WEB_ASSETS}/font"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/content" "${WEB_ASSETS}/content"
  COMMAND ${CMAKE_COMMAND} -E copy "${FARMSTEAD_FONT_FILE}" "${WEB_ASSETS}/font/interface.ttf"
  COMMAND ${CMAKE_COMMAND} -DFROM=${CMAKE_SOURCE_DIR}/platform/sdl/shaders -DTO=${WEB_ASSETS}/shaders
          -P ${CMAKE_SOURCE_DIR}/platform/web/EsShaders.cmake
  COMMAND ${CMAKE_COMMAND} -E touch "${WEB_ASSETS}/stamp"
  DEPENDS ${WEB_CONTENT} ${WEB_SHADERS} ${CMAKE_SOURCE_DIR}/platform/web/EsShaders.cmake
  COMMENT "Packing the content, shaders and font for the page")
add_custom_target(farmstead_web_assets DEPENDS "${WEB_ASSETS}/stamp")

add_executable(farmstead_page app/web/PageMain.cpp)
set_target_properties(farmstead_page PROPERTIES OUTPUT_NAME index SUFFIX ".html")
add_dependencies(farmstead_page farmstead_web_assets)
target_link_libraries(farmstead_page PRIVATE farmstead_app farmstead_platform_web)
set(WEB_PAGE_FILES ${CMAKE_SOURCE_DIR}/platform/web/shell.html ${CMAKE_SOURCE_DIR}/platform/web/page.js
                   ${CMAKE_SOURCE_DIR}/platform/web/page-library.js)
set_property(TARGET farmstead_page APPEND PROPERTY LINK_DEPENDS ${WEB_PAGE_FILES} "${WEB_ASSETS}/stamp")
target_link_options(farmstead_page PRIVATE
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -lidbfs.js -sEXPORTED_RUNTIME_METHODS=FS
  --shell-file ${CMAKE_SOURCE_DIR}/platform/web/shell.html -sMINIFY_HTML=0
  --pre-js ${CMAKE_SOURCE_DIR}/platform/web/page.js --js-library ${CMAKE_SOURCE_DIR}/platform/web/page-library.js
  "SHELL:--preload-file ${WEB_ASSETS}/content@/content" "SHELL:--preload-file ${WEB_ASSETS}/shaders@/shaders"
  "SHELL:--preload-file ${WEB_ASSETS}/font@/font")

# The browser build's tests (./web.sh --test; label web): its summaries against the desktop
# game's, which the default preset builds.
enable_testing()
set(FARMSTEAD_NATIVE_GAME "${CMAKE_SOURCE_DIR}/build/default/farmstead" CACHE FILEPATH
    "The desktop game whose summary lines the browser build's must equal")
add_test(NAME web.node_summaries
         COMMAND ${CMAKE_SOURCE_DIR}/tests/web/node-summaries.sh ${FARMSTEAD_NATIVE_GAME}
                 $<TARGET_FILE:farmstead_node>)
add_test(NAME web.page COMMAND node ${CMAKE_SOURCE_DIR}/tests/web/PageTest.mjs ${CMAKE_BINARY_DIR}
                                    ${FARMSTEAD_NATIVE_GAME})
set_tests_properties(web.node_summaries web.page PROPERTIES LABELS web TIMEOUT 900)
