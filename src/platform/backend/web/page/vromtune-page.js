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
  const wavFrom = (blocks, startFrame, rate) => {
    let first = blocks.findIndex((b) => b.ready > 0 && startFrame >= b.frame && startFrame < b.frame + b.ready);
    if (first < 0) return null;
    const skip = startFrame - blocks[first].frame;
    let frames = 0;
    for (let i = first; i < blocks.length; ++i) frames += blocks[i].samples.length / 2;
    frames -= skip;
    const bytes = new Uint8Array(44 + frames * 4);
    const view = new DataView(bytes.buffer);
    const text = (at, word) => { for (let i = 0; i < 4; ++i) view.setUint8(at + i, word.charCodeAt(i)); };
    text(0, 'RIFF'); view.setUint32(4, 36 + frames * 4, true); text(8, 'WAVE'); text(12, 'fmt ');
    view.setUint32(16, 16, true); view.setUint16(20, 1, true); view.setUint16(22, 2, true);
    view.setUint32(24, rate, true); view.setUint32(28, rate * 4, true); view.setUint16(32, 4, true);
    view.setUint16(34, 16, true); text(36, 'data'); view.setUint32(40, frames * 4, true);
    let at = 44;
    for (let i = first; i < blocks.length; ++i) {
      const samples = i === first ? blocks[i].samples.subarray(skip * 2) : blocks[i].samples;
      for (let j = 0; j < samples.length; ++j, at += 2) view.setInt16(at, samples[j], true);
    }
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(binary);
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
      // What the sound card played from the moment the mixer's frame startFrame was heard, as a
      // 16-bit stereo WAV file in base64 (?captureAudio=1): the blocks as they were played, the
      // gaps of an underrun included.
      window.vromtuneCapture = (startFrame) => new Promise((resolve) => {
        const audio = Module.vromtuneAudio;
        if (!audio || !audio.node) return resolve(null);
        audio.onCapture = (blocks) => resolve(wavFrom(blocks, startFrame, audio.context.sampleRate));
        audio.node.port.postMessage('capture');
      });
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
