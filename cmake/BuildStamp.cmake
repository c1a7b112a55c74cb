# Writes the build's version record (build = days since 2000-01-01, revision = seconds since that
# midnight halved, both UTC; SOURCE_DATE_EPOCH pins them for a reproducible build) to OUT, touching
# the file only when the record changed.
string(TIMESTAMP now "%s" UTC)
math(EXPR since "${now} - 946684800")
math(EXPR days "${since} / 86400")
math(EXPR revision "(${since} % 86400) / 2")
set(text "// Written by cmake/BuildStamp.cmake at build time.\n#include \"game/tools/BuildDate.h\"\n\nnamespace gh::app {\nextern const game::VersionRecord kBuildVersion{1, game::kVersionNumber, ${days}, ${revision}};\n}\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${text}")
