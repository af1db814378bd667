# Precompiled headers: the standard library, GLM, nlohmann-json and (for the tests) GoogleTest
# are parsed once per build instead of once per source. Each kind of target reuses one header
# built with the same flags (doorstep_pch for libraries and programs, doorstep_test_pch for test
# programs); targets differ only in definitions the headers do not read.
option(DOORSTEP_PCH "Precompile the heavy library headers" ON)

# ccache caches sources that use a precompiled header only when told to ignore what a header
# built elsewhere may hold: pass that along with the launcher.
if(DOORSTEP_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(sloppiness "$ENV{CCACHE_SLOPPINESS}")
  if(NOT sloppiness MATCHES "pch_defines")
    string(JOIN "," sloppiness ${sloppiness} pch_defines time_macros)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=${sloppiness} ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
endif()

set(DOORSTEP_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <cstring> <filesystem> <fstream> <functional> <limits> <map>
  <memory> <optional> <sstream> <stdexcept> <string> <string_view> <typeindex> <unordered_map>
  <utility> <variant> <vector>
  <glm/glm.hpp> <glm/gtc/matrix_transform.hpp> <glm/gtc/quaternion.hpp>
  <nlohmann/json.hpp>)

# A target that only carries a precompiled header for others to reuse.
function(doorstep_pch_target name)
  add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  target_compile_options(${name} PRIVATE ${DOORSTEP_WARNINGS})
  target_link_libraries(${name} PRIVATE glm::glm nlohmann_json::nlohmann_json ${ARGN})
  target_precompile_headers(${name} PRIVATE ${DOORSTEP_PCH_HEADERS})
endfunction()

# pch OWN: the same headers precompiled with the target's own flags, for a target whose libraries
# define macros the standard headers read (SDL's pkg-config flags define _REENTRANT).
function(doorstep_use_pch target pch)
  if(NOT DOORSTEP_PCH)
    return()
  elseif(pch STREQUAL "OWN")
    target_precompile_headers(${target} PRIVATE ${DOORSTEP_PCH_HEADERS})
  else()
    target_precompile_headers(${target} REUSE_FROM ${pch})
  endif()
endfunction()

if(DOORSTEP_PCH)
  doorstep_pch_target(doorstep_pch)
endif()

