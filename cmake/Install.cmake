# Install tree, launcher, desktop entry, manual page, icon and the Debian package.
include(GNUInstallDirs)

set(VELMORA_DATADIR ${CMAKE_INSTALL_DATADIR}/velmora)
set(VELMORA_LIBEXECDIR ${CMAKE_INSTALL_LIBEXECDIR}/velmora)
set(VELMORA_DOCDIR ${CMAKE_INSTALL_DOCDIR})

# The reader itself lives in libexec; bin/velmora is the launcher that starts it
# in the data directory.
install(TARGETS velmora RUNTIME DESTINATION ${VELMORA_LIBEXECDIR})
configure_file(${CMAKE_SOURCE_DIR}/dist/velmora.sh.in ${CMAKE_BINARY_DIR}/dist/velmora @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/dist/velmora DESTINATION ${CMAKE_INSTALL_BINDIR})

foreach(tool velmora-script velmora-check velmora-pagec velmora-refc velmora-tonec velmora-piconv velmora-animc
             velmora-fontb)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${VELMORA_DATADIR}
        PATTERN "README" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${VELMORA_DOCDIR})
if(EXISTS ${CMAKE_SOURCE_DIR}/data/VLMR.DOC)
  install(FILES ${CMAKE_SOURCE_DIR}/data/VLMR.DOC DESTINATION ${VELMORA_DOCDIR})
endif()

configure_file(${CMAKE_SOURCE_DIR}/dist/velmora.1 ${CMAKE_BINARY_DIR}/dist/velmora.1 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/velmora.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/dist/velmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icon, made from the clock picture.
if(EXISTS ${CMAKE_SOURCE_DIR}/data/kello)
  foreach(size 48 128)
    add_custom_command(
      OUTPUT ${CMAKE_BINARY_DIR}/dist/velmora-${size}.png
      COMMAND velmora-icon ${CMAKE_SOURCE_DIR}/data/kello ${size} ${CMAKE_BINARY_DIR}/dist/velmora-${size}.png
      DEPENDS velmora-icon ${CMAKE_SOURCE_DIR}/data/kello)
    list(APPEND VELMORA_ICONS ${CMAKE_BINARY_DIR}/dist/velmora-${size}.png)
    install(FILES ${CMAKE_BINARY_DIR}/dist/velmora-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME velmora.png)
  endforeach()
  add_custom_target(velmora-icons ALL DEPENDS ${VELMORA_ICONS})
endif()

set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "Velmora developers")
set(CPACK_PACKAGE_CONTACT "Velmora developers <velmora@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Full-screen hypertext reader of Finnish pages about evolution")
set(CPACK_PACKAGE_DESCRIPTION "Velmora shows Finnish topic pages about biological, chemical and cultural
evolution on a screen that looks like a VGA in 80x25 colour text mode, in a window or in a terminal,
with pictures, notes, tunes and animations.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The reader opens SDL2 at run time, so the shared-library scan does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_FILE_NAME_DIR ${CMAKE_BINARY_DIR})
include(CPack)
