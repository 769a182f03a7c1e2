// The sound card's end of the web audio output: an AudioWorklet processor that plays what the
// game's mixer left in a ring of 16-bit stereo frames in the program's shared memory. The ring's
// write position is the game's; the read position, the underrun count and the context frame at
// which the last block ended are this processor's. A block the ring cannot fill plays what there
// is and silence after it, and counts as an underrun; the game then hears the next frames later.
class VromtuneOutput extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const o = options.processorOptions;
    this.ring = new Int16Array(o.memory, o.ring, o.frames * 2);
    this.control = new Int32Array(o.memory, o.control, 8);
    this.frames = o.frames;
    this.capture = o.capture ? [] : null;
    this.port.onmessage = (event) => {
      if (event.data === 'capture' && this.capture) {
        this.port.postMessage({capture: this.capture});
        this.capture = [];
      }
    };
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const left = out[0];
    const right = out.length > 1 ? out[1] : out[0];
    const count = left.length;
    const written = Atomics.load(this.control, 0);
    let read = Atomics.load(this.control, 1);
    const ready = Math.min(count, (written - read) | 0);
    for (let i = 0; i < count; ++i) {
      if (i < ready) {
        const at = ((read + i) & (this.frames - 1)) * 2;
        left[i] = this.ring[at] / 32768;
        right[i] = this.ring[at + 1] / 32768;
      } else {
        left[i] = 0;
        right[i] = 0;
      }
    }
    read = (read + Math.max(ready, 0)) | 0;
    Atomics.store(this.control, 1, read);
    if (ready < count && Atomics.load(this.control, 3) !== 0)
      Atomics.add(this.control, 2, 1);
    // The ring's frame read - 1 was the last one played, at context frame currentFrame + ready - 1.
    Atomics.store(this.control, 4, (currentFrame + Math.max(ready, 0)) | 0);
    Atomics.store(this.control, 5, read);
    if (this.capture) {
      // Each block with the mixer frame its first played frame was, and how many it played.
      const base = Atomics.load(this.control, 6);
      this.capture.push({frame: (base + read - Math.max(ready, 0)) | 0, ready: Math.max(ready, 0)});
      const block = new Int16Array(count * 2);
      for (let i = 0; i < count; ++i) {
        block[2 * i] = Math.round(left[i] * 32767);
        block[2 * i + 1] = Math.round(right[i] * 32767);
      }
      this.capture[this.capture.length - 1].samples = block;
    }
    return true;
  }
}

registerProcessor('vromtune-output', VromtuneOutput);
