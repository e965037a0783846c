# The Debian package (cpack -G DEB in the build folder) and the uninstall target.
set(CPACK_PACKAGE_NAME kestrelframe)
set(CPACK_PACKAGE_VENDOR "The Kestrelframe authors")
set(CPACK_PACKAGE_CONTACT "${KESTREL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "trim and touch up photos and screen captures")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Kestrelframe shows one picture in its window with a red cut frame drawn with\n"
  "the mouse, and cuts the picture to it, scaled to an output size when one is\n"
  "set. Around the cut it offers effects inside or outside the frame, scaling,\n"
  "rotation, margins, a trapezoid cut for obliquely shot pictures, clipboard\n"
  "pastes, a 51-step undo history, a folder list with thumbnails, renaming of\n"
  "photos to their EXIF shot date and batch reduction. It reads and writes BMP,\n"
  "JPEG, GIF and PNG files. The user interface is in Japanese.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Staged through DESTDIR: the desktop entry then names the program under /usr, not in the staging
# folder, and the desktop's caches are left to the packaging system's triggers.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KESTREL_HOMEPAGE_URL}")
# The libraries' packages (libjpeg, giflib, libpng, Qt, libcurl, …) from dpkg-shlibdeps; a Japanese face is not linked but needed for
# every caption, and the raised start of the update download needs pkexec.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic | fonts-noto-cjk | fonts-vlgothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkexec, qt6-translations-l10n")
include(CPack)

# Removes what the last install outside a package put in place, then refreshes the caches.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/kestrel_installed.txt
    -DREFRESH=${PROJECT_SOURCE_DIR}/cmake/RefreshDesktopCaches.cmake -P ${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake
  COMMENT "Removing the installed files"
  VERBATIM)
