// Which build of the engine the page loads, and how. Where the browser can suspend
// WebAssembly at a call into the page (JavaScript promise integration) and takes
// WebAssembly exceptions, the engine is salescourse-jspi: its waits (a key, a save,
// a pause, an fsync) are imports that give promises, wrapped here in
// WebAssembly.Suspending, and its entry point is wrapped in WebAssembly.promising,
// so it runs as compiled. Elsewhere it is salescourse, which ASYNCIFY rewrote to
// unwind its stack at each wait.

// The engine's imports that wait (web_frontend.cpp, engine_jspi.js).
const kWaits = ["pageNextKey", "pageSaveState", "emscripten_sleep", "fd_sync"];

// The smallest module with a try and a catch_all, the WebAssembly exceptions the
// suspending build's C++ errors are (of the first edition, which Debian's emscripten
// writes): a browser that validates it runs that build.
const kExceptionsModule = new Uint8Array([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,  // magic, version 1
  0x01, 0x04, 0x01, 0x60, 0x00, 0x00,              // one type: () -> ()
  0x03, 0x02, 0x01, 0x00,                          // one function of it
  0x0a, 0x09, 0x01, 0x07, 0x00,                    // its code, no locals:
  0x06, 0x40, 0x01, 0x19, 0x0b, 0x0b,              // try, nop, catch_all, end, end
]);

export const suspends = typeof WebAssembly.Suspending === "function" && typeof WebAssembly.promising === "function" &&
  WebAssembly.validate(kExceptionsModule);
export const script = suspends ? "salescourse-jspi.js" : "salescourse.js";

// Module.instantiateWasm for the suspending build: its waits wrapped, and its entry
// point, the one export that waits; `failed` hears why the engine could not be had.
export function instantiator(failed) {
  return (imports, receive) => {
    for (const name of kWaits) {
      for (const module of Object.values(imports)) {
        if (typeof module[name] === "function") module[name] = new WebAssembly.Suspending(module[name]);
      }
    }
    fetch("salescourse-jspi.wasm")
      .then((response) => {
        if (!response.ok) throw new Error("salescourse-jspi.wasm: " + response.status + " " + response.statusText);
        return response.arrayBuffer();
      })
      .then((bytes) => WebAssembly.instantiate(bytes, imports))
      .then(({ instance, module }) => {
        const exports = { ...instance.exports, main: WebAssembly.promising(instance.exports.main) };
        receive({ exports }, module);
      })
      .catch(failed);
    return {};
  };
}
