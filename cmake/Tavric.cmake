# Shared build settings and helpers for every folder.
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)

set(TAVRIC_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # -Wrestrict and -Warray-bounds of g++ 12 fire inside libstdc++'s own string and
  # vector copies once they are inlined at -O3 (false positives of that release).
  list(APPEND TAVRIC_WARNINGS -Wshadow=local -Wno-multichar -Wno-restrict -Wno-array-bounds)
  if(TAVRIC_SANITIZE)
    # The sanitizers' instrumentation confuses g++'s flow analysis.
    list(APPEND TAVRIC_WARNINGS -Wno-maybe-uninitialized)
  endif()
endif()

if(TAVRIC_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Every narrow string literal of the project is GBK at run time: the program's
# Chinese texts reach the runtime as the bytes it stores and compares. Source
# files stay UTF-8; u8"" literals stay UTF-8 for the few places that need it.
# clang knows only UTF-8 as execution charset; it builds the fuzz targets only,
# which never compare texts, so there the literals simply stay UTF-8.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GB18030 encodes every GBK character with the same two bytes as GBK, and can
  # also encode the few characters that system headers use (<chrono> has "µs"),
  # which CP936 cannot: with CP936 no file that includes <chrono> (Qt does) builds.
  set(TAVRIC_CHARSET -finput-charset=UTF-8 -fexec-charset=GB18030)
else()
  set(TAVRIC_CHARSET)
endif()

# tavric_library(NAME [SUBDIRS dir...] DEPS...) builds one folder as one static
# library from every .cpp in it that is not a test, and one test executable from
# every *_test.cpp in it (registered with ctest under the folder's name). The
# folders named in SUBDIRS (relative to this one) belong to the same library and
# test executable.
function(tavric_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS;SUBDIRS" ${ARGN})
  set(_globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(_dir IN LISTS ARG_SUBDIRS)
    list(APPEND _globs ${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/*.cpp)
  endforeach()
  file(GLOB _all CONFIGURE_DEPENDS ${_globs})
  set(_src ${_all})
  list(FILTER _src EXCLUDE REGEX "_test\\.cpp$")
  set(_tests ${_all})
  list(FILTER _tests INCLUDE REGEX "_test\\.cpp$")
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TAVRIC_WARNINGS} ${TAVRIC_CHARSET})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} Threads::Threads)
  # The fuzz build instruments every library for coverage, so the fuzzers can
  # find their way into the decoders, the engine and the platform beneath them.
  if(TAVRIC_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  if(_tests AND TAVRIC_UNIT_TESTS)
    add_executable(${name}_tests ${_tests})
    target_compile_options(${name}_tests PRIVATE ${TAVRIC_WARNINGS} ${TAVRIC_CHARSET})
    target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_DEPS} GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name}_tests PRIVATE TAVRIC_TESTDATA="${CMAKE_CURRENT_SOURCE_DIR}/testdata"
                               TAVRIC_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    add_test(NAME ${name} COMMAND ${name}_tests)
    set_tests_properties(${name} PROPERTIES TIMEOUT 900 ENVIRONMENT
                         "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp")
  endif()
endfunction()

# tavric_executable(NAME SOURCES... DEPS ...) builds one program into bin/.
function(tavric_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TAVRIC_WARNINGS} ${TAVRIC_CHARSET})
  target_compile_definitions(${name} PRIVATE TAVRIC_VERSION="${PROJECT_VERSION}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()
