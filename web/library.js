// JavaScript functions the program links against in place of emscripten's own.
mergeInto(LibraryManager.library, {
  // Emscripten's fsync under Asyncify parks the whole program until the save folder is copied
  // to IndexedDB. The file is already in the page's memory, and the copy follows through
  // syncStorage (storage.js), so the program goes on at once.
  fd_sync__sig: 'ii',
  fd_sync: function (fd) {
    return 0;
  },
});
