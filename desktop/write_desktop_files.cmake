# Writes the desktop entry and the AppStream metadata of an installed game:
#   cmake -DAPP_ID=... -DPROGRAM=/prefix/bin/quorvik -DSCREENSHOT_URL=https://...|"" -DOUT=folder
#         -P write_desktop_files.cmake
# into OUT/applications/APP_ID.desktop and OUT/metainfo/APP_ID.metainfo.xml. The install runs it
# with the prefix the install is made to, so the entry starts the program where it really lies.
foreach(var APP_ID PROGRAM OUT)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "write_desktop_files: ${var} is not given")
  endif()
endforeach()
if(PROGRAM MATCHES "[\n\r]")
  message(FATAL_ERROR "write_desktop_files: the program's path holds a line break: ${PROGRAM}")
endif()

# The program as one quoted argument of Exec: inside the quotes ", `, $ and \ are escaped with a
# backslash, and each backslash is then doubled again by the string escaping of the entry's
# values; % is a field code unless doubled.
set(quoted "${PROGRAM}")
string(REPLACE "\\" "\\\\\\\\" quoted "${quoted}")
foreach(special "\"" "`" "$")
  string(REPLACE "${special}" "\\\\${special}" quoted "${quoted}")
endforeach()
string(REPLACE "%" "%%" quoted "${quoted}")
set(DESKTOP_EXEC "\"${quoted}\"")

# AppStream names screenshots by web address only: without one the metadata carries none.
set(SCREENSHOTS "")
if(NOT "${SCREENSHOT_URL}" STREQUAL "")
  if(NOT SCREENSHOT_URL MATCHES "^https://[^ <>&\"]+$")
    message(FATAL_ERROR "write_desktop_files: the screenshot's address must be https:// and plain: ${SCREENSHOT_URL}")
  endif()
  set(SCREENSHOTS "  <screenshots>
    <screenshot type=\"default\">
      <caption>Wave 22 in play</caption>
      <image>${SCREENSHOT_URL}</image>
    </screenshot>
  </screenshots>
")
endif()

get_filename_component(here "${CMAKE_CURRENT_LIST_FILE}" DIRECTORY)
configure_file("${here}/quorvik.desktop.in" "${OUT}/applications/${APP_ID}.desktop" @ONLY)
configure_file("${here}/quorvik.metainfo.xml.in" "${OUT}/metainfo/${APP_ID}.metainfo.xml" @ONLY)
