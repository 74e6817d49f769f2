// The engine's fsync in the browser, for either build of the engine (linked with
// --js-library beside engine_fsync.js or engine_jspi.js): the file's IDBFS mount
// written to IndexedDB. Emscripten's own fsync hands a failed sync back to the
// engine as success, so the engine went on as if the learner's work were saved;
// this one answers EIO, and the engine stops with "Your work could not be saved",
// as on a full disk. How long a sync may take, and what the learner is told, is
// the page's (page/state.js), the same for the engine's syncs and its own.
mergeInto(LibraryManager.library, {
  // Syncs the mount of the file open as `fd`; `answer` gets 0, or EIO when the
  // browser refused it. An fd that is no open file gives its error number at once.
  $syncFileMount__deps: ['$SYSCALLS', '$FS'],
  $syncFileMount: function(fd, answer) {
    var stream;
    try {
      stream = SYSCALLS.getStreamFromFD(fd);
    } catch (e) {
      if (!(e instanceof FS.ErrnoError)) throw e;
      answer(e.errno);
      return;
    }
    var mount = stream.node.mount;
    if (!mount.type.syncfs) {
      answer(0);  // a folder in memory alone: nothing to sync
      return;
    }
    mount.type.syncfs(mount, false, function(error) {
      answer(error ? {{{ cDefine('EIO') }}} : 0);
    });
  },
});
