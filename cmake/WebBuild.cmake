# The web site as part of the native build: a nested Emscripten build of the
# same sources (cmake/Web.cmake) into VELMORA_WEB_BUILD, with the icons made
# by this build's velmora-icon. The browser tests run on what it writes.
option(VELMORA_WEB "Build the web site (Debian's emscripten) and its browser tests" ON)
set(VELMORA_WEB_BUILD ${CMAKE_SOURCE_DIR}/build-web CACHE PATH "Build directory of the web site")
if(VELMORA_WEB)
  find_program(VELMORA_EMCMAKE emcmake)
  if(NOT VELMORA_EMCMAKE)
    message(FATAL_ERROR "emcmake not found: install Debian's emscripten and node-acorn (make deps), "
                        "or configure with -DVELMORA_WEB=OFF")
  endif()
  # Emscripten's optimizer needs acorn; Debian keeps it outside the path of a Node.js of another origin.
  set(web_env ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
  add_custom_target(web ALL
    COMMAND sh -c "[ -f '${VELMORA_WEB_BUILD}/CMakeCache.txt' ] || \"$0\" -E env NODE_PATH=/usr/share/nodejs '${VELMORA_EMCMAKE}' \"$0\" -S '${CMAKE_SOURCE_DIR}' -B '${VELMORA_WEB_BUILD}' -DCMAKE_BUILD_TYPE=Release -DVELMORA_ICON_TOOL=\"$1\"" ${CMAKE_COMMAND} $<TARGET_FILE:velmora-icon>
    COMMAND ${web_env} MAKEFLAGS= ${CMAKE_COMMAND} --build ${VELMORA_WEB_BUILD} -j 4
    DEPENDS velmora-icon
    COMMENT "Web site in ${VELMORA_WEB_BUILD}/site"
    VERBATIM)
endif()
