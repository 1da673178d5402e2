# Install tree, launcher, desktop entry, manual pages, icon and the Debian
# packages: "velmora" (the reader, its data and documents) and "velmora-tools"
# (the compilers, the checker and the script runner, which need librsvg and
# cairo).
include(GNUInstallDirs)

set(VELMORA_DATADIR ${CMAKE_INSTALL_DATADIR}/velmora)
set(VELMORA_LIBEXECDIR ${CMAKE_INSTALL_LIBEXECDIR}/velmora)
set(VELMORA_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/velmora)
set(VELMORA_TOOLS_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/velmora-tools)
set(VELMORA_TOOLS velmora-script velmora-check velmora-pagec velmora-refc velmora-tonec velmora-piconv
                  velmora-animc velmora-fontb)

# The reader itself lives in libexec; bin/velmora is the launcher that starts it
# in the data directory.
install(TARGETS velmora RUNTIME DESTINATION ${VELMORA_LIBEXECDIR} COMPONENT reader)
configure_file(${CMAKE_SOURCE_DIR}/dist/velmora.sh.in ${CMAKE_BINARY_DIR}/dist/velmora @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/dist/velmora DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT reader)

foreach(tool ${VELMORA_TOOLS})
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
  endif()
endforeach()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${VELMORA_DATADIR} COMPONENT reader
        PATTERN "README" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${VELMORA_DOCDIR} COMPONENT reader)
if(EXISTS ${CMAKE_SOURCE_DIR}/data/VLMR.DOC)
  install(FILES ${CMAKE_SOURCE_DIR}/data/VLMR.DOC DESTINATION ${VELMORA_DOCDIR} COMPONENT reader)
endif()
foreach(doc ${VELMORA_DOCDIR}:reader ${VELMORA_TOOLS_DOCDIR}:tools)
  string(REPLACE ":" ";" doc ${doc})
  list(GET doc 0 dir)
  list(GET doc 1 component)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/copyright DESTINATION ${dir} COMPONENT ${component})
endforeach()

# Files that are gzipped as they are installed (manual pages, changelogs), and
# the reader's manual page, which names the prefix it is installed under: that
# is only known at install time (cmake --install --prefix, or the package's /usr).
# velmora_install_gz(SOURCE DESTINATION NAME COMPONENT)
function(velmora_install_gz source destination name component)
  install(CODE "
    file(READ \"${source}\" text)
    string(REPLACE \"%PREFIX%\" \"\${CMAKE_INSTALL_PREFIX}\" text \"\${text}\")
    set(out \"${CMAKE_BINARY_DIR}/dist/gz/${component}/${name}\")
    file(MAKE_DIRECTORY \"${CMAKE_BINARY_DIR}/dist/gz/${component}\")
    file(WRITE \"\${out}.plain\" \"\${text}\")
    execute_process(COMMAND gzip -9nc \"\${out}.plain\" OUTPUT_FILE \"\${out}.gz\" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"gzip failed on ${source}\")
    endif()
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${destination}\" TYPE FILE FILES \"\${out}.gz\")
  " COMPONENT ${component})
endfunction()

set(VELMORA_MAN_PREFIX "%PREFIX%")
configure_file(${CMAKE_SOURCE_DIR}/dist/velmora.1 ${CMAKE_BINARY_DIR}/dist/velmora.1 @ONLY)
velmora_install_gz(${CMAKE_BINARY_DIR}/dist/velmora.1 ${CMAKE_INSTALL_MANDIR}/man1 velmora.1 reader)
foreach(tool ${VELMORA_TOOLS})
  configure_file(${CMAKE_SOURCE_DIR}/dist/man/${tool}.1 ${CMAKE_BINARY_DIR}/dist/${tool}.1 @ONLY)
  velmora_install_gz(${CMAKE_BINARY_DIR}/dist/${tool}.1 ${CMAKE_INSTALL_MANDIR}/man1 ${tool}.1 tools)
endforeach()
velmora_install_gz(${CMAKE_SOURCE_DIR}/dist/changelog ${VELMORA_DOCDIR} changelog reader)
velmora_install_gz(${CMAKE_SOURCE_DIR}/dist/changelog ${VELMORA_TOOLS_DOCDIR} changelog tools)

install(FILES ${CMAKE_SOURCE_DIR}/dist/velmora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT reader)

# The icon, made from the clock picture.
if(EXISTS ${CMAKE_SOURCE_DIR}/data/kello)
  foreach(size 48 128)
    add_custom_command(
      OUTPUT ${CMAKE_BINARY_DIR}/dist/velmora-${size}.png
      COMMAND velmora-icon ${CMAKE_SOURCE_DIR}/data/kello ${size} ${CMAKE_BINARY_DIR}/dist/velmora-${size}.png
      DEPENDS velmora-icon ${CMAKE_SOURCE_DIR}/data/kello)
    list(APPEND VELMORA_ICONS ${CMAKE_BINARY_DIR}/dist/velmora-${size}.png)
    install(FILES ${CMAKE_BINARY_DIR}/dist/velmora-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME velmora.png
            COMPONENT reader)
  endforeach()
  add_custom_target(velmora-icons ALL DEPENDS ${VELMORA_ICONS})
endif()

set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "Velmora developers")
set(CPACK_PACKAGE_CONTACT "Velmora developers <velmora@example.invalid>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL reader tools)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The debug symbols, apart, as velmora-dbgsym and velmora-tools-dbgsym.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)

set(CPACK_DEBIAN_READER_PACKAGE_NAME velmora)
set(CPACK_DEBIAN_READER_DESCRIPTION "Full-screen hypertext reader of Finnish pages about evolution
Velmora shows Finnish topic pages about biological, chemical and cultural
evolution on a screen that looks like a VGA in 80x25 colour text mode, in a
window or in a terminal, with pictures, notes, tunes and animations.")
# The reader opens SDL2 at run time, so the shared-library scan does not see it.
set(CPACK_DEBIAN_READER_PACKAGE_DEPENDS "libsdl2-2.0-0")
set(CPACK_DEBIAN_READER_PACKAGE_RECOMMENDS "desktop-file-utils")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME velmora-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_TOOLS_DESCRIPTION "Authoring tools for the Velmora hypertext reader
The page, note, tune, animation and font compilers and the picture converter
that build Velmora's data directory from its sources, the data checker
velmora-check, and velmora-script, which runs the reader from a script of
mouse and key events and prints what the screen shows.")
set(CPACK_DEBIAN_TOOLS_PACKAGE_SUGGESTS "velmora")
set(CPACK_PACKAGE_FILE_NAME_DIR ${CMAKE_BINARY_DIR})
include(CPack)
