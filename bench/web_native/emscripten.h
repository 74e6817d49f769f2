#pragma once
// The few parts of Emscripten's <emscripten.h> that the web player's C++ uses, for
// building that C++ natively (bench/web_native): each call into the page becomes a
// plain C function that page_stub.cpp defines, as Emscripten's own EM_JS declares
// an imported C function; the JavaScript body is dropped.

#define EMSCRIPTEN_KEEPALIVE
#define EM_JS(ret, name, params, ...) extern "C" ret name params;
#define EM_ASYNC_JS(ret, name, params, ...) extern "C" ret name params;

extern "C" void emscripten_sleep(unsigned int ms);
