// Which build of the engine the page loads, and how. Where the browser can suspend
// WebAssembly at a call into the page (JavaScript promise integration), the engine
// is salescourse-jspi: its waits (a key, a save, a pause, an fsync) are imports that
// give promises, wrapped here in WebAssembly.Suspending, and its entry point is
// wrapped in WebAssembly.promising, so it runs as compiled. Elsewhere it is
// salescourse, which ASYNCIFY rewrote to unwind its stack at each wait.

// The engine's imports that wait (web_frontend.cpp, engine_jspi.js).
const kWaits = ["pageNextKey", "pageSaveState", "emscripten_sleep", "fd_sync"];

export const suspends = typeof WebAssembly.Suspending === "function" && typeof WebAssembly.promising === "function";
export const script = suspends ? "salescourse-jspi.js" : "salescourse.js";

// Module.instantiateWasm for the suspending build: its waits wrapped, and its entry
// point, the one export that waits.
export function instantiate(imports, receive) {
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
    .catch((error) => instantiate.failed(error));
  return {};
}
instantiate.failed = () => {};
