// The engine's fsync in the browser (linked with --js-library). Emscripten's own
// syncs the file's IDBFS mount with IndexedDB but hands a failed sync back to the
// engine as success (its wake-up is given a function where the error number is
// wanted), so the engine went on as if the learner's work were saved. This one
// answers EIO: the engine stops with "Your work could not be saved", as on a full
// disk. How long a sync may take, and what the learner is told, is the page's
// (page/state.js), the same for the engine's syncs and its own.
mergeInto(LibraryManager.library, {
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
    return Asyncify.handleSleep(function(wakeUp) {
      var mount = stream.node.mount;
      if (!mount.type.syncfs) {
        wakeUp(0);  // a folder in memory alone: nothing to sync
        return;
      }
      mount.type.syncfs(mount, false, function(error) {
        wakeUp(error ? {{{ cDefine('EIO') }}} : 0);
      });
    });
  },
});
