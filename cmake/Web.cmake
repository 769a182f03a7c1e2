# The game in a web page: WebAssembly by Debian's emscripten (emcmake cmake, which scripts/build web
# runs), WebGL 2 through the same OpenGL ES 3 renderer, and the C libraries built for WebAssembly
# from Debian's source packages by scripts/web-libraries (VROMTUNE_WEB_LIBS). It makes build/web's
# page: index.html, vromtune.js, vromtune.wasm, vromtune.data (what the menu needs: settings,
# catalogue, fonts, the UI's files) and assets/Audios, the packaged songs, fetched by the page
# when first played. The songs are rendered and signed by a content tool of a build for this
# machine (VROMTUNE_HOST_CONTENT_TOOL), as for the arm64 build. No tests are built here: the page
# is tested in a browser by scripts/test-web.
set(VROMTUNE_WEB_LIBS "${PROJECT_SOURCE_DIR}/build/web-libs" CACHE PATH
    "The C libraries built for WebAssembly (scripts/web-libraries)")
set(VROMTUNE_HOST_CONTENT_TOOL "" CACHE FILEPATH
    "A content tool that runs on the build machine, to render the songs of the page")
if(NOT EXISTS "${VROMTUNE_WEB_LIBS}/lib/libmpg123.a")
    message(FATAL_ERROR "No WebAssembly libraries in ${VROMTUNE_WEB_LIBS}: run scripts/setup web")
endif()
if(NOT VROMTUNE_HOST_CONTENT_TOOL)
    message(FATAL_ERROR "The page's songs need VROMTUNE_HOST_CONTENT_TOOL (scripts/build web names it)")
endif()

# Threads (the decoders, the saves, the sound's feeder) are the browser's workers on shared
# memory; exceptions are caught by the frame loop as on the desktop.
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)
# A packager's own build keeps warnings as warnings; ours stops at the first.
add_compile_options(-Wall -Wextra -Wpedantic -ffp-contract=off)
if(VROMTUNE_WERROR)
    add_compile_options(-Werror)
endif()
# The web's libc++ has the coroutines only as <experimental/coroutine>, which clang calls
# deprecated; platform/engine/Coroutine.h picks it where <coroutine> is missing.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# EM_ASM and EM_JS, the way to the page's JavaScript, name their arguments $0, $1...
add_compile_options(-Wno-dollar-in-identifier-extension -Wno-gnu-zero-variadic-macro-arguments)
add_compile_definitions(VROMTUNE_NO_OWN_SONGS)

# The header-only libraries are copies of the Debian packages' folders (never the host's
# /usr/include as a whole), and the renderer's GL header is emscripten's own GLES 3.
set(web_include "${PROJECT_BINARY_DIR}/web-include")
file(WRITE "${web_include}/epoxy/gl.h.in"
    "#pragma once\n// The page's OpenGL ES 3 is WebGL 2, whose entry points emscripten links.\n#include <GLES3/gl3.h>\n")
configure_file("${web_include}/epoxy/gl.h.in" "${web_include}/epoxy/gl.h" COPYONLY)
include_directories(SYSTEM "${web_include}" "${VROMTUNE_WEB_LIBS}/include"
    "${VROMTUNE_WEB_LIBS}/include/kissfft")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(glm::glm INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)
foreach(library mpg123 sodium kissfft-float)
    string(TOUPPER "${library}" name)
    string(REPLACE "-FLOAT" "" name "${name}")
    add_library(PkgConfig::${name} STATIC IMPORTED)
    set_target_properties(PkgConfig::${name} PROPERTIES
        IMPORTED_LOCATION "${VROMTUNE_WEB_LIBS}/lib/lib${library}.a")
endforeach()

include(cmake/Vromtune.cmake)
set(VROMTUNE_ASSETS_DIR "${PROJECT_BINARY_DIR}/assets")

# The engine layer and the game, as on the desktop, less what a page has no use for or cannot
# run: libcurl's transfers (the page's are fetch), the SDL backend, the player's own songs.
vromtune_module(vromtune_engine platform/engine nlohmann_json::nlohmann_json glm::glm Threads::Threads)
vromtune_module(vromtune_tween platform/tween vromtune_engine)
vromtune_module(vromtune_audio platform/audio vromtune_engine PkgConfig::MPG123 PkgConfig::KISSFFT)
vromtune_module(vromtune_net platform/net vromtune_engine)
get_target_property(net_sources vromtune_net SOURCES)
list(FILTER net_sources EXCLUDE REGEX "/WebTransferWorker\\.cpp$")
set_target_properties(vromtune_net PROPERTIES SOURCES "${net_sources}")
vromtune_module(vromtune_ui platform/ui vromtune_engine vromtune_tween)
vromtune_module(vromtune_platform_services platform/services vromtune_engine vromtune_net)
vromtune_module(vromtune_graphics platform/graphics vromtune_engine)
vromtune_module(vromtune_headless platform/backend/headless vromtune_engine vromtune_audio)
vromtune_module(vromtune_render platform/render vromtune_engine vromtune_graphics vromtune_ui)
vromtune_module(vromtune_web platform/backend/web vromtune_engine vromtune_audio vromtune_render
    vromtune_headless)
add_library(vromtune_platform INTERFACE)
target_link_libraries(vromtune_platform INTERFACE vromtune_engine vromtune_tween vromtune_audio
    vromtune_net vromtune_ui vromtune_platform_services)
vromtune_module(vromtune_foundations foundations vromtune_platform)
vromtune_module(vromtune_content content vromtune_foundations PkgConfig::SODIUM)
vromtune_module(vromtune_gameplay gameplay vromtune_content)
vromtune_module(vromtune_services services vromtune_gameplay)
vromtune_module(vromtune_screens screens vromtune_services)
vromtune_module(vromtune_flow flow vromtune_screens)

file(GLOB_RECURSE app_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/app/*.cpp")
list(FILTER app_sources EXCLUDE REGEX "/(main|OwnSongs|OwnSongsEntry)\\.cpp$")
add_executable(vromtune ${app_sources})
target_include_directories(vromtune PRIVATE "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(vromtune PRIVATE vromtune_flow vromtune_graphics vromtune_headless
    vromtune_web)

# The page's folder: the build folder itself.
set(web_page "${PROJECT_SOURCE_DIR}/src/platform/backend/web/page")
set(web_first "${PROJECT_BINARY_DIR}/first-download")
set_target_properties(vromtune PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}")
target_link_options(vromtune PRIVATE
    -sUSE_PTHREADS=1
    # Workers made before main: a thread asked for later starts only once the browser gets its
    # turn, and a frame that waits for one would wait for ever.
    "-sPTHREAD_POOL_SIZE=12"
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sMAXIMUM_MEMORY=2147483648
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sENVIRONMENT=web,worker
    -sEXIT_RUNTIME=0
    "-sEXPORTED_FUNCTIONS=_main,_malloc,_free"
    "-sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString"
    --preload-file "${web_first}@/assets")

# What the first download carries: everything the menu needs, not the songs.
add_custom_target(first-download
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${web_first}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${web_first}"
    COMMAND "${CMAKE_COMMAND}" -E copy_directory "${PROJECT_SOURCE_DIR}/assets/fonts" "${web_first}/fonts"
    COMMAND "${CMAKE_COMMAND}" -E copy_directory "${PROJECT_SOURCE_DIR}/assets/ui" "${web_first}/ui"
    COMMAND "${CMAKE_COMMAND}" -E copy "${VROMTUNE_ASSETS_DIR}/settings.json" "${VROMTUNE_ASSETS_DIR}/Songs.json" "${web_first}/"
    COMMAND "${CMAKE_COMMAND}" -E copy "${web_page}/index.html" "${web_page}/vromtune-page.js"
        "${web_page}/audio-worklet.js" "${PROJECT_BINARY_DIR}/"
    COMMENT "The page's first download"
    VERBATIM)
add_custom_target(songs
    COMMAND "${VROMTUNE_HOST_CONTENT_TOOL}" build
        --content "${PROJECT_SOURCE_DIR}/content"
        --assets "${VROMTUNE_ASSETS_DIR}"
        --settings "${PROJECT_SOURCE_DIR}/assets/settings.json"
        --fallback-signing-key "${PROJECT_BINARY_DIR}/signing.key"
    WORKING_DIRECTORY "${PROJECT_BINARY_DIR}"
    COMMENT "Packaged songs"
    VERBATIM)
add_dependencies(first-download songs)
add_dependencies(vromtune first-download)
