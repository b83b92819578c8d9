# lb_library(NAME DEPS...) — a library from every .cpp in the current folder.
# Shared, because components register themselves from static initialisers: a static archive would drop the
# objects nothing names, and linking archives whole repeats them. The browser has no shared libraries: there they
# are object libraries, whose objects reach only the targets that name them directly, so the executable names them
# all and gets each object once.
function(lb_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)  # headers only (or a folder still being written)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
    return()
  endif()
  if(EMSCRIPTEN)
    add_library(${name} OBJECT ${sources})
  else()
    add_library(${name} SHARED ${sources})
    target_link_options(${name} PRIVATE -Wl,--no-as-needed)
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  lb_link(${name} PUBLIC ${ARGN})
endfunction()

# Links our libraries even where nothing names a symbol of theirs (their components still register).
function(lb_link target scope)
  target_link_libraries(${target} ${scope} ${ARGN})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE" AND NOT EMSCRIPTEN)
    target_link_options(${target} PRIVATE -Wl,--no-as-needed)
  endif()
endfunction()

# lb_test(NAME DEPS...) — one GoogleTest executable from every .cpp in the current folder.
function(lb_test name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)  # a suite still being written
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  lb_link(${name} PRIVATE ${ARGN})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE LB_ASSETS_DIR="${LB_ASSETS_DIR}" LB_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       WORKING_DIRECTORY ${CMAKE_BINARY_DIR} PROPERTIES LABELS ${name})
endfunction()

# lb_bench(NAME DEPS...) — one Google Benchmark program from NAME.cpp.
function(lb_bench name)
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  lb_link(${name} PRIVATE ${ARGN})
  target_link_libraries(${name} PRIVATE benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE LB_ASSETS_DIR="${LB_ASSETS_DIR}")
endfunction()
