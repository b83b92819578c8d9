# lb_library(NAME DEPS...) — a library from every .cpp in the current folder.
# Shared, because components register themselves from static initialisers: a static archive would drop the
# objects nothing names, and linking archives whole repeats them. The browser has no shared libraries: there they
# are object libraries, whose objects reach only the targets that name them directly, so the executable names them
# all and gets each object once. A release game takes the shared libraries' objects instead (lb_link_objects).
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
  lb_compile_options(${name})
  lb_link(${name} PUBLIC ${ARGN})
endfunction()

# lb_compile_options(TARGET) — how our own sources compile, in libraries and in the game.
function(lb_compile_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(NOT EMSCRIPTEN)
    # Nothing replaces our functions at load time: calls inside a shared library bind directly and small
    # functions inline there as they would in a program.
    target_compile_options(${target} PRIVATE -fno-semantic-interposition)
  endif()
  if(LB_LTO)
    # Fat objects: the shared libraries (tests, tools) link their ordinary code; only the game (lb_link_objects)
    # runs the link-time optimiser over the intermediate code kept beside it.
    target_compile_options(${target} PRIVATE -flto=auto -ffat-lto-objects)
  endif()
endfunction()

# lb_link_objects(TARGET LIBS...) — TARGET is built from the objects of LIBS and of every library of ours they
# need, in place of the shared libraries, and optimised at link time: one program whose calls between libraries
# are direct and may inline. Every object is named once, so each component registers once.
function(lb_link_objects target)
  # The closure is taken once every folder has made its targets.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL lb_link_objects_now ${target} ${ARGN})")
endfunction()

function(lb_link_objects_now target)
  set(todo ${ARGN})
  set(ours)
  while(todo)
    list(POP_FRONT todo lib)
    if(NOT lib MATCHES "^lb_" OR lib IN_LIST ours)
      continue()
    endif()
    list(APPEND ours ${lib})
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")  # headers only: no objects
      get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(deps ${lib} LINK_LIBRARIES)
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:${lib}>)
    endif()
    foreach(dep ${deps})
      if(dep MATCHES "^lb_")
        list(APPEND todo ${dep})
      else()
        target_link_libraries(${target} PRIVATE ${dep})
      endif()
    endforeach()
  endwhile()
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  # GCC 12 sees impossible string lengths in the standard library's inlined string concatenation.
  target_link_options(${target} PRIVATE -flto=auto -Wno-stringop-overflow)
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
