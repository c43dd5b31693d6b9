// Runs inside the module before the program: settings the page gives the libraries.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // The frame pacer hands control back to the page between frames; SDL must not also do it
  // inside its own calls (presenting, polling events), which would cost a wait each.
  ENV['SDL_EMSCRIPTEN_ASYNCIFY'] = '0';
});

