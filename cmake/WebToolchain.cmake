# The browser build: emscripten's own toolchain, with the libraries scripts/web built from Debian's
# sources (GRAVHAND_WEB_PREFIXES, a ;-list of install prefixes) and the header-only ones
# (GRAVHAND_WEB_HEADERS). Use it through scripts/web, which knows where those are.
if(NOT DEFINED ENV{EMSCRIPTEN} AND EXISTS /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
  include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
else()
  include($ENV{EMSCRIPTEN}/cmake/Modules/Platform/Emscripten.cmake)
endif()
set(GRAVHAND_WEB_PREFIXES "" CACHE STRING "Install prefixes of the web builds of the libraries")
set(GRAVHAND_WEB_HEADERS "" CACHE PATH "A folder holding the header-only libraries (nlohmann, glm, stb)")
list(APPEND CMAKE_FIND_ROOT_PATH ${GRAVHAND_WEB_PREFIXES})
list(APPEND CMAKE_PREFIX_PATH ${GRAVHAND_WEB_PREFIXES})
