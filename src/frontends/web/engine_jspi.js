// The engine's waits when the browser suspends the WebAssembly itself (JavaScript
// promise integration; linked with --js-library, with engine_sync.js, in that
// build). Each returns a promise; the page (page/engine.js) wraps these imports in
// WebAssembly.Suspending, so the engine waits for the promise's value as a plain
// call returns. A pause gives the page its event loop for the pause's time.
mergeInto(LibraryManager.library, {
  emscripten_sleep: function(ms) {
    return new Promise(function(resolve) { setTimeout(resolve, ms); });
  },

  fd_sync__deps: ['$syncFileMount'],
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    return new Promise(function(resolve) { syncFileMount(fd, resolve); });
  },
});
