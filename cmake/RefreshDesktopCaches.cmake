# After an install or uninstall into the system's or the user's own folders (not into DESTDIR,
# where a package is staged): the desktop database, so that "Open with" offers the program for
# its picture types at once, and the icon cache, when their tools exist.
# In: KESTREL_DATADIR (the data folder of the prefix, e.g. ~/.local/share).
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
find_program(KESTREL_UPDATE_DESKTOP_DATABASE update-desktop-database)
if(KESTREL_UPDATE_DESKTOP_DATABASE AND IS_DIRECTORY "${KESTREL_DATADIR}/applications")
  message(STATUS "Refreshing the desktop database: ${KESTREL_DATADIR}/applications")
  execute_process(COMMAND "${KESTREL_UPDATE_DESKTOP_DATABASE}" -q "${KESTREL_DATADIR}/applications")
endif()
find_program(KESTREL_GTK_UPDATE_ICON_CACHE gtk-update-icon-cache)
if(KESTREL_GTK_UPDATE_ICON_CACHE AND IS_DIRECTORY "${KESTREL_DATADIR}/icons/hicolor")
  message(STATUS "Refreshing the icon cache: ${KESTREL_DATADIR}/icons/hicolor")
  # -t: a user's own hicolor folder has no index.theme.
  execute_process(COMMAND "${KESTREL_GTK_UPDATE_ICON_CACHE}" -q -t -f "${KESTREL_DATADIR}/icons/hicolor")
endif()
