// Runs inside the module before the program: the save folder is the page's IndexedDB, loaded
// before main() starts and copied back after each save (one copy at a time; a save during a
// copy queues one more).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('tessavil-save');
  FS.syncfs(true, function (err) {
    if (err) console.error('tessavil: the saved progress could not be loaded: ' + err);
    removeRunDependency('tessavil-save');
  });
});

var tessSync = { running: false, again: false, done: 0 };
Module['tessSyncStorage'] = function () {
  if (tessSync.running) {
    tessSync.again = true;
    return;
  }
  tessSync.running = true;
  FS.syncfs(false, function (err) {
    if (err) console.error('tessavil: the progress could not be saved: ' + err);
    tessSync.running = false;
    tessSync.done++;
    if (tessSync.again) {
      tessSync.again = false;
      Module['tessSyncStorage']();
    }
  });
};
// True when every save so far has reached IndexedDB.
Module['tessStorageSynced'] = function () {
  return !tessSync.running && !tessSync.again;
};
