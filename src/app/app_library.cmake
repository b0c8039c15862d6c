# quadrivue_app, built alike for the desktop (src/app) and the browser
# (src/web): one list of its sources, so that a new one reaches both builds.
# It holds no entry point; each build links its own.
include(${CMAKE_CURRENT_LIST_DIR}/shared_facts.cmake)
configure_file(${CMAKE_CURRENT_LIST_DIR}/shared_facts.h.in
  ${CMAKE_CURRENT_BINARY_DIR}/generated/app/shared_facts.h @ONLY)
add_library(quadrivue_app STATIC
  ${CMAKE_CURRENT_LIST_DIR}/console.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/viewer_globals.cpp
)
target_link_libraries(quadrivue_app PUBLIC quadrivue_view quadrivue_render quadrivue_affine)
target_include_directories(quadrivue_app PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/generated)
