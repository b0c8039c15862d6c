# quadrivue_affine, built alike for the desktop (src/affine) and the browser
# (src/web, which adds what its C++ library lacks to its own copy): one list
# of its sources, so that a new one reaches both builds.
add_library(quadrivue_affine STATIC
  ${CMAKE_CURRENT_LIST_DIR}/affine_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/apply_collection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/number_scanner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quoted_name.cpp
)
target_link_libraries(quadrivue_affine PUBLIC quadrivue_geom)
