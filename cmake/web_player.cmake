# The browser's player, built by em++ (`make web`: emcmake cmake -S . -B build-web):
# the engine's layers as they are, without the SDL window, the terminal, the PDF
# and CUPS printers and every library of the system; the fonts built in. The
# player goes to build-web/player: index.html, its CSS and JS, the engine in two
# builds (salescourse.js and .wasm; salescourse-jspi.js and .wasm, built in
# build-web/jspi, see below), and the course the page plays (SALESCOURSE_WEB_COURSE).
foreach(part WINDOW TERMINAL PDF_PRINTER CUPS_PRINTER)
  set(SALESCOURSE_${part} OFF CACHE BOOL "" FORCE)
endforeach()
set(SALESCOURSE_WEB_COURSE "" CACHE PATH "the built course folder the player's page plays")

# Debian's header-only libraries, and only their folders: the system's own headers
# are not for em++.
set(web_include ${CMAKE_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${web_include})
foreach(library nlohmann toml++)
  if(NOT EXISTS /usr/include/${library})
    message(FATAL_ERROR "the web build needs /usr/include/${library} (scripts/setup.sh installs it)")
  endif()
  file(CREATE_LINK /usr/include/${library} ${web_include}/${library} SYMBOLIC)
endforeach()
add_library(sc_web_headers INTERFACE)
target_include_directories(sc_web_headers SYSTEM INTERFACE ${web_include})

# One configuration: -O2, no debug information in the .wasm.
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

# How the engine waits for the page (a key, a save, a pause) while its programs stay
# straight-line code. With SALESCOURSE_WEB_JSPI the browser suspends the WebAssembly
# itself (JavaScript promise integration), and the course's errors are WebAssembly
# exceptions: the code runs as compiled. Without it, ASYNCIFY rewrites the engine to
# unwind and rewind its stack at every wait, and the errors are JavaScript exceptions
# (ASYNCIFY takes no WebAssembly exceptions), for browsers without the integration.
option(SALESCOURSE_WEB_JSPI "the engine waits by JavaScript promise integration" OFF)
if(SALESCOURSE_WEB_JSPI)
  add_compile_options(-fwasm-exceptions)
  add_link_options(-fwasm-exceptions)
  add_compile_definitions(SALESCOURSE_JSPI)
else()
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions)
endif()

# The screen fonts, from Debian's console-data, as data.
set(font_folder /usr/share/consolefonts)
if(NOT EXISTS ${font_folder}/default8x16.psf.gz)
  set(font_folder /usr/share/kbd/consolefonts)
endif()
set(fonts ${font_folder}/cp865-8x8.psf.gz ${font_folder}/cp857-8x8.psf.gz ${font_folder}/default8x16.psf.gz)
set(fonts_header ${CMAKE_BINARY_DIR}/generated/built_in_fonts.hpp)
string(REPLACE ";" "|" font_list "${fonts}")
add_custom_command(OUTPUT ${fonts_header}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${CMAKE_COMMAND} -DOUT=${fonts_header} -DFONTS=${font_list} -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed_fonts.cmake
  DEPENDS ${fonts} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed_fonts.cmake
  COMMENT "Building the console fonts into the player" VERBATIM)
add_custom_target(built_in_fonts DEPENDS ${fonts_header})

salescourse_layer(sc_platform platform sc_web_headers)
add_dependencies(sc_platform built_in_fonts)
target_include_directories(sc_platform PRIVATE ${CMAKE_BINARY_DIR}/generated)
target_compile_definitions(sc_platform PRIVATE SALESCOURSE_BUILT_IN_FONTS)
salescourse_engine_layers()
salescourse_layer(sc_web frontends/web sc_headless sc_pixels sc_reading)

set(player_dir ${CMAKE_BINARY_DIR}/player)
add_executable(salescourse_player
  src/app/web_main.cpp src/app/course_session.cpp src/app/host.cpp src/app/builtin_programs.cpp
  src/app/player_session.cpp src/app/player_menu.cpp src/app/lesson_map.cpp src/app/frontend_keys.cpp
  src/app/snapshot.cpp)
target_include_directories(salescourse_player PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(salescourse_player PRIVATE sc_driver sc_obf sc_forms sc_quiz sc_display sc_web)
if(SALESCOURSE_WEB_JSPI)
  set(engine_name salescourse-jspi)
else()
  set(engine_name salescourse)
endif()
set_target_properties(salescourse_player PROPERTIES OUTPUT_NAME ${engine_name} SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${player_dir})
set(web_libraries ${CMAKE_CURRENT_SOURCE_DIR}/src/frontends/web)
if(SALESCOURSE_WEB_JSPI)
  set(engine_waits "SHELL:--js-library ${web_libraries}/engine_jspi.js")
else()
  set(engine_waits -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 "SHELL:--js-library ${web_libraries}/engine_fsync.js")
endif()
target_link_options(salescourse_player PRIVATE ${engine_waits} "SHELL:--js-library ${web_libraries}/engine_sync.js"
  -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=1048576
  -sINVOKE_RUN=1 -sEXIT_RUNTIME=0 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','UTF8ToString','stringToUTF8','addRunDependency','removeRunDependency']"
  "-sEXPORTED_FUNCTIONS=['_main','_sc_web_snapshot','_sc_web_unicode_of','_sc_web_byte_of',
    '_sc_web_set_high_contrast','_sc_web_lesson']")

set_property(TARGET salescourse_player APPEND PROPERTY LINK_DEPENDS
  ${web_libraries}/engine_sync.js ${web_libraries}/engine_fsync.js ${web_libraries}/engine_jspi.js)

# The tree of the suspending build makes its engine alone; the player takes it from there.
if(SALESCOURSE_WEB_JSPI)
  return()
endif()

# The engine of the suspending build (page/engine.js loads it where the browser can),
# from a tree of its own in jspi/, beside this one's, into the player.
include(ExternalProject)
set(jspi_dir ${CMAKE_BINARY_DIR}/jspi)
ExternalProject_Add(jspi_engine
  SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}
  BINARY_DIR ${jspi_dir}
  CMAKE_GENERATOR ${CMAKE_GENERATOR}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DSALESCOURSE_WEB_JSPI=ON
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${jspi_dir} --target salescourse_player
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)
add_custom_target(player_jspi_engine ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${jspi_dir}/player/salescourse-jspi.js
    ${jspi_dir}/player/salescourse-jspi.wasm ${player_dir}
  DEPENDS jspi_engine
  COMMENT "The suspending build's engine into the player" VERBATIM)

# The page: our own HTML, CSS and JS modules, copied beside the engine.
file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/frontends/web/page/*)
set(page_outputs "")
foreach(file ${page_files})
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${player_dir}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${player_dir}/${name} DEPENDS ${file})
  list(APPEND page_outputs ${player_dir}/${name})
endforeach()
# The installed web app's icons: the demo's course logo, made by the desktop icons'
# own maker (packaging/make_icon.cpp), which is built for this machine, not by em++.
find_program(host_cxx NAMES c++ g++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(icon_maker ${CMAKE_BINARY_DIR}/host/salescourse_icon)
add_custom_command(OUTPUT ${icon_maker}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
  COMMAND ${host_cxx} -std=c++20 -O2 -o ${icon_maker} ${CMAKE_CURRENT_SOURCE_DIR}/packaging/make_icon.cpp -lpng
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/make_icon.cpp
  COMMENT "Building the icon maker for this machine" VERBATIM)
foreach(icon_size 192 512)
  add_custom_command(OUTPUT ${player_dir}/icon-${icon_size}.png
    COMMAND ${icon_maker} ${CMAKE_CURRENT_SOURCE_DIR}/courses/demo/LOGO.png ${icon_size} ${player_dir}/icon-${icon_size}.png
    DEPENDS ${icon_maker} ${CMAKE_CURRENT_SOURCE_DIR}/courses/demo/LOGO.png
    COMMENT "Making the web app's ${icon_size}x${icon_size} icon from the course logo" VERBATIM)
  list(APPEND page_outputs ${player_dir}/icon-${icon_size}.png)
endforeach()
add_custom_target(player_page ALL DEPENDS ${page_outputs})

# The course the player's own page plays: the same layout `salescourse web` writes.
if(SALESCOURSE_WEB_COURSE)
  file(GLOB course_files CONFIGURE_DEPENDS ${SALESCOURSE_WEB_COURSE}/*)
  add_custom_command(OUTPUT ${player_dir}/course/files.json
    COMMAND ${CMAKE_COMMAND} -DFROM=${SALESCOURSE_WEB_COURSE} -DTO=${player_dir}/course
      -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/web_course.cmake
    DEPENDS ${course_files} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/web_course.cmake)
  add_custom_target(player_course ALL DEPENDS ${player_dir}/course/files.json)
endif()
