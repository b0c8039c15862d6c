# Makes quadrivue-render(1) from the renderer's own --help and --version,
# with the sections --help does not hold taken from INCLUDE, and gzips it as
# Debian wants.
#   cmake -DHELP2MAN=... -DGZIP=... -DRENDERER=... -DINCLUDE=... -DVERSION=... -DOUT=page.1 -P make_manpage.cmake
foreach(name HELP2MAN GZIP RENDERER INCLUDE VERSION OUT)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "make_manpage.cmake: ${name} is not set")
  endif()
endforeach()

# help2man runs the program through the shell, unquoted, so it is named
# from its own directory: a path with a blank would be split there.
get_filename_component(renderer_dir "${RENDERER}" DIRECTORY)
get_filename_component(renderer_name "${RENDERER}" NAME)
execute_process(
  COMMAND "${HELP2MAN}" --no-info --section=1 "--source=Quadrivue ${VERSION}"
          "--manual=User Commands" "--include=${INCLUDE}"
          "--output=${OUT}.tmp" "./${renderer_name}"
  WORKING_DIRECTORY "${renderer_dir}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_manpage.cmake: help2man failed (${status})")
endif()

# help2man dates the page as "Month Year", which mandoc's lint does not
# parse; the ISO form (of SOURCE_DATE_EPOCH when set) reads the same in man.
file(READ "${OUT}.tmp" page)
string(TIMESTAMP today "%Y-%m-%d" UTC)
string(REGEX REPLACE "(\\.TH [^\n]*\"1\" )\"[^\"\n]*\"" "\\1\"${today}\"" page "${page}")
file(WRITE "${OUT}" "${page}")
file(REMOVE "${OUT}.tmp")

execute_process(COMMAND "${GZIP}" -9nf "${OUT}" -c OUTPUT_FILE "${OUT}.gz" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_manpage.cmake: gzip failed (${status})")
endif()
