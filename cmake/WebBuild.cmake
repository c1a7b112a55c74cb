# The libraries of the browser build, under the target names the desktop build uses, and the link
# settings of the page and of the test programs run under node.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# libc++ here has only the experimental coroutine header; a shim maps it to the standard names. The
# compiler warns at every coroutine that it found them there, which is this toolchain's only way.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/engine/platform/web/include)
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The toolchain's own SDL2 description would fetch its port from the internet: ours comes first.
find_package(SDL2 CONFIG REQUIRED PATHS ${GRAVHAND_WEB_PREFIXES} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  target_link_libraries(SDL2::SDL2 INTERFACE SDL2::SDL2-static)
endif()

function(gravhand_web_library target header)
  find_path(${target}_INCLUDE ${header} PATH_SUFFIXES ${ARGN} REQUIRED)
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} INTERFACE ${${target}_INCLUDE})
endfunction()

gravhand_web_library(Freetype::Freetype ft2build.h freetype2)
find_library(GRAVHAND_FREETYPE_LIB freetype REQUIRED)
target_link_libraries(Freetype::Freetype INTERFACE ${GRAVHAND_FREETYPE_LIB})

gravhand_web_library(harfbuzz::harfbuzz hb.h harfbuzz)
find_library(GRAVHAND_HARFBUZZ_LIB harfbuzz REQUIRED)
target_link_libraries(harfbuzz::harfbuzz INTERFACE ${GRAVHAND_HARFBUZZ_LIB} Freetype::Freetype)

gravhand_web_library(PkgConfig::BULLET btBulletDynamicsCommon.h bullet)
foreach(lib BulletSoftBody BulletDynamics BulletCollision LinearMath)
  find_library(GRAVHAND_${lib}_LIB ${lib} REQUIRED)
  target_link_libraries(PkgConfig::BULLET INTERFACE ${GRAVHAND_${lib}_LIB})
endforeach()

foreach(target nlohmann_json::nlohmann_json glm::glm)
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} INTERFACE ${GRAVHAND_WEB_HEADERS})
endforeach()
# Debian's stb is a compiled library; here its implementations are compiled into the engine
# (engine/platform/web/StbImplementations.cpp).
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_include_directories(PkgConfig::STB INTERFACE ${GRAVHAND_WEB_HEADERS}/stb)

# What the browser gives in their place (fetch for curl, WebGL for epoxy, the page's video element for
# ffmpeg, no threads): the names the engine's folders link stay, empty.
foreach(target CURL::libcurl PkgConfig::EPOXY PkgConfig::FFMPEG Threads::Threads)
  add_library(${target} INTERFACE IMPORTED)
endforeach()

set(GRAVHAND_WEB_OUT "${CMAKE_BINARY_DIR}/page" CACHE PATH "Where the page (index.html, gravhand.js/.wasm/.data) is written")
set(GRAVHAND_WEB_DIR ${CMAKE_SOURCE_DIR}/engine/platform/web)
# The fonts of the page, at the paths the font chain looks in; the CJK font is a package of its own,
# fetched only for a language that needs it.
set(GRAVHAND_WEB_FONTS
  /usr/share/fonts/truetype/noto/NotoSans-Regular.ttf /usr/share/fonts/truetype/noto/NotoSans-Bold.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(GRAVHAND_WEB_CJK_FONT /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)

# Settings every program of this build links with: WebGL 2, a growing heap, the browser's fetch, and
# no threads (every worker has a single-thread path).
set(GRAVHAND_WEB_LINK -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sFETCH=1 -sEXIT_RUNTIME=1 -lidbfs.js
  --js-library=${GRAVHAND_WEB_DIR}/gravhand_library.js
  "-sEXPORTED_RUNTIME_METHODS=[dynCall,FS,IDBFS,UTF8ToString,ccall]")

# The page: our own index.html beside the program and its data package.
function(gravhand_web_page target)
  # SHELL: keeps each option with its value (CMake folds repeated options otherwise).
  set(data_args "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content")
  foreach(font ${GRAVHAND_WEB_FONTS})
    list(APPEND data_args "SHELL:--preload-file ${font}@${font}")
  endforeach()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${GRAVHAND_WEB_OUT} SUFFIX .js)
  # gravhand_query: the page's questions to the game (engine/platform/PageQueries.h).
  target_link_options(${target} PRIVATE ${GRAVHAND_WEB_LINK} -sENVIRONMENT=web "-sEXPORTED_FUNCTIONS=[_main,_gravhand_query]"
    "SHELL:--pre-js ${GRAVHAND_WEB_DIR}/pre.js" ${data_args})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${GRAVHAND_WEB_DIR}/pre.js ${GRAVHAND_WEB_DIR}/gravhand_library.js)
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${content_files})
  # The CJK font's own package, loaded by the page on demand.
  find_program(GRAVHAND_FILE_PACKAGER file_packager PATHS /usr/share/emscripten/tools $ENV{EMSCRIPTEN}/tools REQUIRED)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${GRAVHAND_FILE_PACKAGER} ${GRAVHAND_WEB_OUT}/gravhand-cjk.data --preload ${GRAVHAND_WEB_CJK_FONT}@${GRAVHAND_WEB_CJK_FONT}
            --js-output=${GRAVHAND_WEB_OUT}/gravhand-cjk.js
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${GRAVHAND_WEB_DIR}/index.html ${GRAVHAND_WEB_OUT}/index.html
    VERBATIM)
endfunction()

# A test program run under node, with the real file system (the content folder, temporary folders).
function(gravhand_web_node_program target)
  target_link_options(${target} PRIVATE ${GRAVHAND_WEB_LINK} -sENVIRONMENT=node -sNODERAWFS=1
    "SHELL:--pre-js ${GRAVHAND_WEB_DIR}/node_pre.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${GRAVHAND_WEB_DIR}/node_pre.js)
endfunction()
