// The engine's waits when the browser suspends the WebAssembly itself (JavaScript
// promise integration; linked with --js-library in that build). Each returns a
// promise; the page (player.js) wraps these imports in WebAssembly.Suspending, so
// the engine waits for the promise's value as a plain call returns. A pause gives
// the page its event loop for the pause's time. The fsync keeps the file's IDBFS
// mount in IndexedDB and answers EIO when the browser refused it, as the other
// build's does (engine_fsync.js): the engine stops with "Your work could not be
// saved", and the page (page/state.js) says why.
mergeInto(LibraryManager.library, {
  emscripten_sleep: function(ms) {
    return new Promise(function(resolve) { setTimeout(resolve, ms); });
  },

  fd_sync__deps: ['$SYSCALLS', '$FS'],
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    var stream;
    try {
      stream = SYSCALLS.getStreamFromFD(fd);
    } catch (e) {
      if (!(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
    var mount = stream.node.mount;
    if (!mount.type.syncfs) return 0;  // a folder in memory alone: nothing to sync
    return new Promise(function(resolve) {
      mount.type.syncfs(mount, false, function(error) {
        resolve(error ? {{{ cDefine('EIO') }}} : 0);
      });
    });
  },
});
