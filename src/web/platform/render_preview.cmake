# The picture that a shared link of the page shows: the renderer's view of
# the default example after two steps.
#   cmake -DRENDERER=... -DCOLLECTION=... -DOUT=... -P render_preview.cmake
get_filename_component(dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
set(ENV{ASAN_OPTIONS} detect_leaks=0)
# The console report is the renderer's standard output; only failures matter here.
execute_process(COMMAND "${RENDERER}" "${COLLECTION}" --keys ">>" --out "${OUT}"
  OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "render_preview.cmake: ${RENDERER} failed (${status})")
endif()
