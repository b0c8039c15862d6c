# quadrivue_app, built alike for the desktop (src/app) and the browser
# (src/web): one list of its sources, so that a new one reaches both builds.
# It holds no entry point; each build links its own.
add_library(quadrivue_app STATIC
  ${CMAKE_CURRENT_LIST_DIR}/console.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/viewer_globals.cpp
)
target_link_libraries(quadrivue_app PUBLIC quadrivue_view quadrivue_render quadrivue_affine)
