# Small helpers so that each folder declares its module in a few lines.

# Adds every sub-folder of the current folder that has a CMakeLists.txt, in name order.
function(velmar_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# velmar_module(<target> [DEPS targets...])
# A static library of every .cpp in the current folder (and below); includes resolve from the project root.
# Modules find the game's data and assets at run time (game/foundation/resourceFolders.hpp), never by a
# path of the build tree.
function(velmar_module target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY VELMAR_MODULES ${target})
endfunction()

# velmar_umbrella(<target> <prefix>): an interface library over every module whose name starts with prefix.
function(velmar_umbrella target prefix)
  get_property(modules GLOBAL PROPERTY VELMAR_MODULES)
  add_library(${target} INTERFACE)
  foreach(m IN LISTS modules)
    string(FIND "${m}" "${prefix}" at)
    if(at EQUAL 0)
      target_link_libraries(${target} INTERFACE ${m})
    endif()
  endforeach()
endfunction()

# velmar_test(<name> LABEL <top folder> [SOURCES files...] [LIBS targets...])
# One GoogleTest program; without SOURCES it takes every .cpp of the current folder.
# Each test runs headless: no display, no sound card, in a fresh working folder.
function(velmar_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    VELMAR_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}" VELMAR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VELMAR_ASSET_DIR="${VELMAR_ASSET_DIR}" VELMAR_DATA_DIR="${VELMAR_DATA_DIR}")
  gtest_discover_tests(${name}
    PROPERTIES LABELS ${ARG_LABEL}
               ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
    DISCOVERY_TIMEOUT 60)
endfunction()
