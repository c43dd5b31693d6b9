// Runs inside the module before the program: settings the page gives the libraries.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // The frame pacer hands control back to the page between frames; SDL must not also do it
  // inside its own calls (presenting, polling events), which would cost a wait each.
  ENV['SDL_EMSCRIPTEN_ASYNCIFY'] = '0';
});

// A hidden page is the app in the background, as on a phone: the game pauses its sound, saves
// and counts no frame until the page is shown again. Any copy of the save still waiting starts
// at once, as it does when the page is closed.
document.addEventListener('visibilitychange', function () {
  if (runtimeInitialized) Module['_tess_page_visible'](document.hidden ? 0 : 1);
  if (document.hidden) Module['tessFlushStorage']();
});
window.addEventListener('pagehide', function () { Module['tessFlushStorage'](); });
