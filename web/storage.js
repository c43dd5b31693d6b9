// Runs inside the module before the program: the save folder is the page's IndexedDB, loaded
// before main() starts; each save is put back at once in one transaction (before the database is
// open, by a copy of the folder: one at a time, a save during a copy queues one more).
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
  // Once the database is open (it is from the first load on), each save is put there at once.
  if (!tessSync.running && tessPutNow()) return;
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
// Puts every file of the save folder into IndexedDB in one transaction, asked for before this
// returns; false when the database is not open yet. A page being closed runs few callbacks
// more: a copy, which first reads what IndexedDB holds, may never reach its writes, while
// writes asked for at once are kept. A file removed since the last copy stays there until the
// next one.
function tessPutNow() {
  var mount = FS.lookupPath('/save').node.mount;
  var db = IDBFS.dbs[mount.mountpoint];
  if (!db) return false;
  try {
    var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
    tessSync.flushing++;
    transaction.oncomplete = function () {
      tessSync.flushing--;
      tessSync.done++;
    };
    transaction.onerror = transaction.onabort = function (e) {
      tessSync.flushing--;
      if (!tessSync.failed) console.error('tessavil: the progress could not be saved: ' + transaction.error);
      tessSync.failed = true;
      if (e && e.preventDefault) e.preventDefault();
    };
    // Both walk the page's own memory and call back before they return.
    IDBFS.getLocalSet(mount, function (err, local) {
      if (err) return;
      Object.keys(local.entries).forEach(function (path) {
        IDBFS.loadLocalEntry(path, function (err, entry) {
          if (!err) store.put(entry, path);
        });
      });
    });
    return true;
  } catch (e) {
    return false;
  }
}
// The page is going away (hidden, closed, left): what has not reached IndexedDB yet is put there
// now, without waiting for a copy under way.
Module['tessFlushStorage'] = function () {
  if (!tessSync.again && !tessSync.running) return;
  if (tessPutNow()) {
    tessSync.again = false;
    return;
  }
  // Not open yet: a copy side by side with the one under way, as good as it gets.
  if (!tessSync.again) return;
  tessSync.again = false;
  tessSync.flushing++;
  tessCopy(function () { tessSync.flushing--; });
};
// True when every save so far has reached IndexedDB.
Module['tessStorageSynced'] = function () {
  return !tessSync.running && !tessSync.again && tessSync.flushing === 0;
};
