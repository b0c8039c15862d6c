# quadrivue_app, built alike for the desktop (src/app) and the browser
# (src/web): one list of its sources, so that a new one reaches both builds.
# It holds no entry point; each build links its own.
include(${CMAKE_CURRENT_LIST_DIR}/shared_facts.cmake)
configure_file(${CMAKE_CURRENT_LIST_DIR}/shared_facts.h.in
  ${CMAKE_CURRENT_BINARY_DIR}/generated/app/shared_facts.h @ONLY)
# The facts depend on nothing, so that a layer below this one (the camera's
# pixels a radian) may read them too.
add_library(quadrivue_shared_facts INTERFACE)
target_include_directories(quadrivue_shared_facts INTERFACE ${CMAKE_CURRENT_BINARY_DIR}/generated)
# quadrivue_app_state is the part that calls no GL at all: the globals, the
# console, the input callbacks, the frame's scene and its console report.
# Its objects are in quadrivue_app too; a program without GL (the Python
# module) links them alone, with a frame routine of its own for the
# callbacks to call.
add_library(quadrivue_app_state OBJECT
  ${CMAKE_CURRENT_LIST_DIR}/accessible_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/console.cpp
  ${CMAKE_CURRENT_LIST_DIR}/current_scene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scripted_drag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_start.cpp
  ${CMAKE_CURRENT_LIST_DIR}/viewer_globals.cpp
)
target_link_libraries(quadrivue_app_state PUBLIC quadrivue_camera quadrivue_scene quadrivue_affine
  quadrivue_shared_facts)
add_library(quadrivue_app STATIC
  ${CMAKE_CURRENT_LIST_DIR}/frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup.cpp
)
target_link_libraries(quadrivue_app PUBLIC quadrivue_app_state quadrivue_render quadrivue_affine)
