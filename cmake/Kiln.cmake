# Warnings and sanitizers for the project's own code.
add_library(kiln_options INTERFACE)
# The fuzz build (clang) turns this off: the code is held to -Werror by the project's compiler,
# and clang's extra warnings there would stop the fuzzers from building at all.
option(KILN_WERROR "Treat warnings as errors" ON)
target_compile_options(kiln_options INTERFACE -Wall -Wextra)
if(KILN_WERROR)
  target_compile_options(kiln_options INTERFACE -Werror)
endif()
# GCC 12 at -O2/-O3 reports `"literal" + std::string` as an overlapping copy (a known false
# positive of its -Wrestrict in libstdc++'s inlined string code), so that one check stays off.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(kiln_options INTERFACE -Wno-restrict)
endif()
if(KILN_SANITIZE)
  target_compile_options(kiln_options INTERFACE -fsanitize=${KILN_SANITIZE} -fno-omit-frame-pointer
                                                -fno-sanitize-recover=all)
  target_link_options(kiln_options INTERFACE -fsanitize=${KILN_SANITIZE})
  # Clang 14's indirect-call type check cannot be emitted for coroutine code ("Cannot represent
  # a difference across sections"); the other checks of the undefined-behaviour set stay on.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND KILN_SANITIZE MATCHES "undefined")
    target_compile_options(kiln_options INTERFACE -fno-sanitize=function)
  endif()
  # With the sanitizers' instrumentation in an optimised build, GCC reports uninitialised use
  # inside libstdc++'s own std::regex and std::function code (false positives of
  # -Wmaybe-uninitialized); the check stays on in the plain builds.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(kiln_options INTERFACE -Wno-maybe-uninitialized)
  endif()
endif()

# kiln_library(NAME DIRS dir... DEPS target...)
# A library made of every source below the given folders of src/. The include root is src/,
# so code includes "engine/SceneObject.h", "core/Engine.h" and so on.
function(kiln_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp
         ${PROJECT_SOURCE_DIR}/src/${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE kiln_options)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# kiln_test_folder(FOLDER)
# One GoogleTest program per folder of tests/, made of every source in it, discovered by CTest.
function(kiln_test_folder folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target test_${folder})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE kiln_test_support kiln_shell GTest::gmock GTest::gtest_main
                                          kiln_options)
  target_compile_definitions(${target} PRIVATE KILN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                               KILN_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
