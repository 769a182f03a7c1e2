#pragma once

namespace vt {

// The disk of a web page. A page's files live in memory: the page mounts the data folder on the
// browser's IndexedDB and reads it from there before the game starts, but a file written is in
// IndexedDB only once the folder has been written back there. Flush does that, the web's fsync:
// on a worker thread (where the game's saves are written) it returns once IndexedDB has taken
// every change made before the call, so a save is kept before the store says it is saved; on the
// main thread, which must return to the browser before IndexedDB can answer, it starts the write
// and returns at once. Writes asked for while one runs are taken together by the next one.
// Outside a browser there is nothing to do.
class BrowserDisk {
public:
    // False when IndexedDB refused the write or did not answer in time.
    static bool Flush();
};

}  // namespace vt
