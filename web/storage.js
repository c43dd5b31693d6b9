// Runs inside the module before the program: the save folder is the page's IndexedDB, loaded
// before main() starts and copied back after each save (one copy at a time; a save during a
// copy queues one more).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // Asked once: without it the browser may clear the saved progress when disk space runs low.
  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().catch(function () {});
  }
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('tessavil-save');
  FS.syncfs(true, function (err) {
    if (err) console.error('tessavil: the saved progress could not be loaded: ' + err);
    removeRunDependency('tessavil-save');
  });
});

var tessSync = { running: false, again: false, flushing: 0, done: 0, failed: false };
// Copies the save folder to IndexedDB, then calls `after`. The folder's own file system is asked
// directly: FS.syncfs would warn about a second copy under way, which a flush may start.
function tessCopy(after) {
  IDBFS.syncfs(FS.lookupPath('/save').node.mount, false, function (err) {
    // Said once: a storage the browser blocks fails every copy, and the game plays on.
    if (err && !tessSync.failed) console.error('tessavil: the progress could not be saved: ' + err);
    tessSync.failed = tessSync.failed || !!err;
    tessSync.done++;
    after();
  });
}
Module['tessSyncStorage'] = function () {
  if (tessSync.running) {
    tessSync.again = true;
    return;
  }
  tessSync.running = true;
  tessCopy(function () {
    tessSync.running = false;
    if (tessSync.again) {
      tessSync.again = false;
      Module['tessSyncStorage']();
    }
  });
};
// The page is going away (hidden, closed, left): a copy waiting for the one under way starts
// now, side by side with it, so the last save does not wait on a page that may be gone first.
Module['tessFlushStorage'] = function () {
  if (!tessSync.again) return;
  tessSync.again = false;
  tessSync.flushing++;
  tessCopy(function () { tessSync.flushing--; });
};
// True when every save so far has reached IndexedDB.
Module['tessStorageSynced'] = function () {
  return !tessSync.running && !tessSync.again && tessSync.flushing === 0;
};
