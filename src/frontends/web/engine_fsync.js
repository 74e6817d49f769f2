// The engine's fsync in the ASYNCIFY build (linked with --js-library, with
// engine_sync.js): the engine sleeps until the browser answered.
mergeInto(LibraryManager.library, {
  fd_sync__deps: ['$syncFileMount'],
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    return Asyncify.handleSleep(function(wakeUp) {
      syncFileMount(fd, wakeUp);
    });
  },
});
