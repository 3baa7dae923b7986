// Writes the two status sounds as 16-bit mono WAV files beside this script:
// status-tick.wav (a short soft click for any status change but Live) and
// status-live.wav (a brief rising two-note chime for Live). Run with node when the sounds
// need to change; the files themselves are what the interface ships.

import { writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const RATE = 44100;
const here = dirname(fileURLToPath(import.meta.url));

function wav(samples) {
  const data = Buffer.alloc(samples.length * 2);
  samples.forEach((v, i) => data.writeInt16LE(Math.round(Math.max(-1, Math.min(1, v)) * 32767), i * 2));
  const head = Buffer.alloc(44);
  head.write("RIFF", 0);
  head.writeUInt32LE(36 + data.length, 4);
  head.write("WAVE", 8);
  head.write("fmt ", 12);
  head.writeUInt32LE(16, 16);
  head.writeUInt16LE(1, 20); // PCM
  head.writeUInt16LE(1, 22); // mono
  head.writeUInt32LE(RATE, 24);
  head.writeUInt32LE(RATE * 2, 28);
  head.writeUInt16LE(2, 32);
  head.writeUInt16LE(16, 34);
  head.write("data", 36);
  head.writeUInt32LE(data.length, 40);
  return Buffer.concat([head, data]);
}

// A sine tone with a quick attack and an exponential decay.
function tone(freq, start, length, gain, decay, into) {
  const from = Math.round(start * RATE);
  const n = Math.round(length * RATE);
  for (let i = 0; i < n && from + i < into.length; i++) {
    const t = i / RATE;
    const attack = Math.min(1, t / 0.002);
    const env = attack * Math.exp(-t / decay);
    into[from + i] += gain * env * (Math.sin(2 * Math.PI * freq * t) + 0.25 * Math.sin(4 * Math.PI * freq * t));
  }
}

const tick = new Float64Array(Math.round(0.06 * RATE));
tone(1850, 0, 0.06, 0.32, 0.012, tick);
writeFileSync(join(here, "status-tick.wav"), wav(tick));

const live = new Float64Array(Math.round(0.32 * RATE));
tone(880, 0, 0.25, 0.26, 0.07, live);
tone(1318.5, 0.07, 0.25, 0.28, 0.09, live);
writeFileSync(join(here, "status-live.wav"), wav(live));
