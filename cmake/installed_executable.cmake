# vistrel_install_naming_executable(TEMPLATE DESTINATION NAME [COMPONENT C]):
# installs TEMPLATE as DESTINATION/NAME (relative to the prefix) with
# @VISTREL_EXECUTABLE@ made the installed vistrel's full path. The path is
# known only at install time (cmake --install --prefix, cpack's /usr), so the
# file is written then.
include(GNUInstallDirs)

function(vistrel_install_naming_executable template destination name)
  cmake_parse_arguments(arg "" "COMPONENT" "" ${ARGN})
  set(component)
  if(arg_COMPONENT)
    set(component COMPONENT ${arg_COMPONENT})
  endif()
  install(CODE "
    set(bindir \"${CMAKE_INSTALL_BINDIR}\")
    if(NOT IS_ABSOLUTE \"\${bindir}\")
      set(bindir \"\${CMAKE_INSTALL_PREFIX}/\${bindir}\")
    endif()
    set(VISTREL_EXECUTABLE \"\${bindir}/vistrel\")
    set(installed \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/${name}\")
    message(STATUS \"Installing: \${installed} (naming \${VISTREL_EXECUTABLE})\")
    configure_file(\"${template}\" \"\${installed}\" @ONLY)
  " ${component})
endfunction()
