# The engine's layers, for the native build and the browser's alike.
# One static library a layer; each layer may use only the layers below it.
function(salescourse_layer name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/${dir}/*.cpp)
  # The printers and frontends that need a system library are targets of their own.
  list(FILTER sources EXCLUDE REGEX ".*/(pdf_printer|cups_printer|printer_factory|png_writer|map_drawing|map_drawing_none)\\.cpp$")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# The engine's layers above the platform, in both builds: this is the one list.
# Each build first makes sc_platform (with what it needs of its system) and then
# calls this; ARGN are the libraries the state layer reads its settings with
# natively (toml++; the browser's build finds its headers through the platform).
# What only one build has (the printers, the window, the terminal, the text
# frontend and authoring natively; the browser's frontend) each build adds after.
function(salescourse_engine_layers)
  # The program table's cards (names, launch codes), which the default [programs] of
  # the state layer reads: data only, no code of the programs, so it links nothing.
  salescourse_layer(sc_programs programs)
  salescourse_layer(sc_state state sc_platform sc_programs ${ARGN})
  salescourse_layer(sc_frame frame sc_state)
  salescourse_layer(sc_driver driver sc_frame)
  salescourse_layer(sc_obf obf sc_frame)
  salescourse_layer(sc_forms forms sc_frame)
  salescourse_layer(sc_quiz quiz sc_frame)
  salescourse_layer(sc_display display sc_frame)
  salescourse_layer(sc_pixels frontends/pixels sc_platform)  # the screen's pixels, which every frontend shows
  salescourse_layer(sc_headless frontends/headless sc_platform)  # key scripts, JSON snapshots
  salescourse_layer(sc_reading frontends/reading sc_platform)  # what changed on the screen, in reading order
endfunction()
