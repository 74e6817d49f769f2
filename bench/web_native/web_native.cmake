# The web player's C++ built natively (`make web-bench` builds it): web_main.cpp and
# the web frontend exactly as em++ builds them, with the page's calls stubbed
# (bench/web_native/page_stub.cpp), at the web build's -O2. The browser's figures
# are measured against it: the same frontend code, one natively, one as WebAssembly.
add_executable(salescourse_web_native EXCLUDE_FROM_ALL
  ${CMAKE_CURRENT_SOURCE_DIR}/src/app/web_main.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/frontends/web/web_frontend.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/frontends/web/high_contrast.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/frontends/web/asked_keys.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/bench/web_native/page_stub.cpp)
# Its <emscripten.h> is the stub's.
target_include_directories(salescourse_web_native BEFORE PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/bench/web_native)
target_link_libraries(salescourse_web_native PRIVATE sc_app)
target_compile_options(salescourse_web_native PRIVATE -O2)

# The window drawing a frame at every key of the walkthrough, for the bench's "a frame per key".
if(TARGET sc_window)
  add_executable(salescourse_window_per_key EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/bench/web_native/window_per_key.cpp)
  target_link_libraries(salescourse_window_per_key PRIVATE sc_app)
endif()
