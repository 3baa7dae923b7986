// Mono 16-bit PCM WAV files for the end-to-end checks and the benchmarks: silence unless a
// sample function gives each frame's value.

export function monoWav(seconds, rate = 8000, sample = null) {
  const frames = Math.round(seconds * rate);
  const data = Buffer.alloc(frames * 2);
  if (sample) for (let i = 0; i < frames; i++) data.writeInt16LE(Math.round(sample(i)), i * 2);
  const head = Buffer.alloc(44);
  head.write("RIFF", 0);
  head.writeUInt32LE(36 + data.length, 4);
  head.write("WAVEfmt ", 8);
  head.writeUInt32LE(16, 16);
  head.writeUInt16LE(1, 20);
  head.writeUInt16LE(1, 22);
  head.writeUInt32LE(rate, 24);
  head.writeUInt32LE(rate * 2, 28);
  head.writeUInt16LE(2, 32);
  head.writeUInt16LE(16, 34);
  head.write("data", 36);
  head.writeUInt32LE(data.length, 40);
  return Buffer.concat([head, data]);
}

// A quiet 330 Hz tone.
export const tone330 = (rate) => (i) => Math.sin((i / rate) * 2 * Math.PI * 330) * 6000;
