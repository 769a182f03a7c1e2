// The page's side of the game: the program's arguments from the address's query (the same
// options as the command line's), the data folder kept in IndexedDB, the packaged songs fetched
// from beside the page when first played, and what a finished run leaves for whoever looks
// (window.vromtuneReport, window.vromtuneExit).
(function () {
  'use strict';
  // Query parameters and the command-line options they stand for.
  const options = {
    autoplay: '--autoplay', song: '--song', tab: '--tab', seed: '--seed',
    frameSeconds: '--frame-seconds', setting: '--setting',
  };
  const query = new URLSearchParams(window.location.search);
  const args = [];
  for (const [name, option] of Object.entries(options)) {
    for (const value of query.getAll(name)) args.push(option, value);
  }
  const status = document.getElementById('status');
  window.vromtuneReport = null;
  window.vromtuneExit = null;
  window.vromtuneLog = [];

  const keep = (text) => {
    window.vromtuneLog.push(text);
    if (window.vromtuneLog.length > 5000) window.vromtuneLog.shift();
  };
  window.Module = {
    arguments: args,
    canvas: document.getElementById('canvas'),
    print: (text) => { keep(text); console.log(text); },
    printErr: (text) => { keep(text); console.warn(text); },
    // The packaged files that are not in the first download (the songs) are served beside the
    // page under assets/.
    vromtuneFileUrl: (path) => path.startsWith('/assets/') ? path.substring(1) : null,
    vromtuneFinished: (code, report) => {
      if (report) {
        window.vromtuneReport = report;
        console.log(report);
      }
      window.vromtuneExit = code;
    },
    vromtuneMenuShown: () => { if (status) status.remove(); },
    onRuntimeInitialized: () => {
      if (status) status.remove();
      // For the browser tests: the session's state, the rider, the road's width on the page.
      window.vromtunePeek = () => {
        const at = Module._vt_page_peek();
        const text = UTF8ToString(at);
        Module._free(at);
        return JSON.parse(text);
      };
      // The data folder's files, as the game left them in IndexedDB's copy.
      window.vromtuneReadData = (name) => {
        try { return FS.readFile('/data/' + name, {encoding: 'utf8'}); } catch (error) { return null; }
      };
    },
    preRun: [() => {
      // The data folder lives in IndexedDB: read back before the game starts.
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
      addRunDependency('vromtune-data');
      FS.syncfs(true, (error) => {
        if (error) console.error('IndexedDB: the data folder cannot be read: ' + error);
        removeRunDependency('vromtune-data');
      });
    }],
    onAbort: (what) => {
      if (status) status.textContent = 'The game stopped: ' + what;
      window.vromtuneExit = window.vromtuneExit === null ? 3 : window.vromtuneExit;
    },
  };
  if (!window.crossOriginIsolated && status) {
    status.textContent = 'This page must be served with cross-origin isolation ' +
      '(Cross-Origin-Opener-Policy: same-origin, Cross-Origin-Embedder-Policy: require-corp).';
  }
})();
