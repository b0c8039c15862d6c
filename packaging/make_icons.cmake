# Makes the application icon at every size in SIZES: the renderer's picture
# of the default example at step 2 with the axes off, trimmed to the figure,
# squared on the view's white and scaled down with ImageMagick.
#   cmake -DRENDERER=... -DCOLLECTION=... -DCONVERT=... -DOUT_DIR=... -DSIZES=16;22 -P make_icons.cmake
foreach(name RENDERER COLLECTION CONVERT OUT_DIR SIZES)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "make_icons.cmake: ${name} is not set")
  endif()
endforeach()

file(MAKE_DIRECTORY "${OUT_DIR}")
set(view "${OUT_DIR}/view.png")
# In a sanitizer build the leak check would fail the run on what Mesa keeps
# to the end of the process.
set(ENV{ASAN_OPTIONS} detect_leaks=0)
# The console report is the renderer's standard output; only failures matter here.
execute_process(
  COMMAND "${RENDERER}" "${COLLECTION}" --keys "c>>" --zoom 40 --out "${view}"
  OUTPUT_QUIET
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_icons.cmake: ${RENDERER} failed (${status})")
endif()

foreach(size IN LISTS SIZES)
  file(MAKE_DIRECTORY "${OUT_DIR}/${size}x${size}")
  # The figure is about 480 pixels wide; scaled far down, its one-pixel
  # lines would fade to nothing, so they are first thickened in proportion.
  math(EXPR radius "480 / (${size} * 4)")
  set(thicken)
  if(radius GREATER 0)
    set(thicken -morphology Erode Disk:${radius})
  endif()
  # No time stamps, so every build makes the same bytes.
  execute_process(
    COMMAND "${CONVERT}" "${view}" -trim +repage -bordercolor white -border 8 ${thicken}
            -resize ${size}x${size} -background white -gravity center -extent ${size}x${size}
            -strip -define png:exclude-chunks=date,time "${OUT_DIR}/${size}x${size}/quadrivue.png"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "make_icons.cmake: ${CONVERT} failed for ${size}x${size} (${status})")
  endif()
endforeach()
file(REMOVE "${view}")
