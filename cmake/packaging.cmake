# cpack: on Linux a Debian package of the program (its dependencies read
# from the libraries it links, so apt installs them with it), on Windows a
# .zip of Vistrel.exe, a short text on its command line and the licence.
set(CPACK_PACKAGE_NAME vistrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Vistrel)
set(CPACK_PACKAGE_CONTACT "Vistrel developers <vistrel@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screenshot of the active window and its open menus on a global hotkey")
# Wrapped as the control file shows it: lintian wants no line over 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Pressing the hotkey (Ctrl+F1 until changed) copies the screen with the mouse"
  "cursor, keeps the active window and any open menus, crops to them, shows the"
  "picture, puts it on the clipboard and saves it as a BMP or PNG file. Runs on"
  "X11 desktops, on GNOME on Wayland (through its GNOME Shell extension) and on"
  "KDE Plasma on Wayland (through its KWin script).")
# Packing installs what the build made; it does not build every test and
# bench first (build the program, then run cpack).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "Vistrel-${PROJECT_VERSION}-win64")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # No library links Qt's Wayland platform: the window on GNOME Wayland
  # loads it as a plugin.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-wayland)
  # The build keeps its debugging symbols (RelWithDebInfo); the package does
  # not carry them.
  set(CPACK_STRIP_FILES ON)
  # "変更" and the error texts are Japanese.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-noto-cjk)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
include(CPack)
