# The browser build's libraries, in place of the desktop's find_package calls: SDL2 and Bullet built for
# WebAssembly by scripts/web/deps.sh, emscripten's own OpenAL and GL, and the header-only libraries from a
# folder that exposes only them (all of /usr/include would shadow emscripten's libc headers).
set(LB_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Libraries built for the web")

find_package(SDL2 REQUIRED CONFIG PATHS "${LB_WEB_PREFIX}/lib/cmake/SDL2" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()

add_library(lb_web_headers INTERFACE)
target_include_directories(lb_web_headers SYSTEM INTERFACE "${LB_WEB_PREFIX}/include")
add_library(glm::glm ALIAS lb_web_headers)
add_library(nlohmann_json::nlohmann_json ALIAS lb_web_headers)

add_library(lb_web_bullet INTERFACE)
target_include_directories(lb_web_bullet SYSTEM INTERFACE "${LB_WEB_PREFIX}/include/bullet")
target_link_libraries(lb_web_bullet INTERFACE "${LB_WEB_PREFIX}/lib/libBulletDynamics.a"
                      "${LB_WEB_PREFIX}/lib/libBulletCollision.a" "${LB_WEB_PREFIX}/lib/libLinearMath.a")
add_library(PkgConfig::BULLET ALIAS lb_web_bullet)

add_library(lb_web_openal INTERFACE)
target_link_libraries(lb_web_openal INTERFACE openal)
add_library(PkgConfig::OPENAL ALIAS lb_web_openal)

add_library(lb_web_gl INTERFACE)  # WebGL 2 comes with emscripten's GL library, chosen at link time
add_library(OpenGL::GL ALIAS lb_web_gl)

# C++ exceptions are part of the game's error paths (JSON parse errors among them).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# A routine hands control straight to the next one (symmetric transfer): that is a tail call in WebAssembly.
add_compile_options(-mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call)
