# The engine's layers, for the native build and the browser's alike.
# One static library a layer; each layer may use only the layers below it.
function(salescourse_layer name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/${dir}/*.cpp)
  # The printers and frontends that need a system library are targets of their own.
  list(FILTER sources EXCLUDE REGEX ".*/(pdf_printer|cups_printer|printer_factory|png_writer)\\.cpp$")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()
