// Bar heights of the waveform from the (peak, RMS) byte pairs of a file: each bar covers at
// least 0.6 s of sound, so a short file's bars overlap instead of showing single slices.

export function waveformBars(peaks: Uint8Array | null, bars: number, length: number): number[] {
  if (!peaks || peaks.length < 4 || bars <= 0) return [];
  const pairs = Math.floor(peaks.length / 2);
  let maxPeak = 1;
  let maxRms = 1;
  for (let i = 0; i < pairs; i++) {
    maxPeak = Math.max(maxPeak, peaks[2 * i]);
    maxRms = Math.max(maxRms, peaks[2 * i + 1]);
  }
  const window = Math.max(pairs / bars, length > 0 ? (pairs * 0.6) / length : 0);
  const count = Math.max(1, Math.round(window));
  const out: number[] = [];
  for (let i = 0; i < bars; i++) {
    const centre = ((i + 0.5) * pairs) / bars;
    const start = Math.min(Math.max(0, Math.round(centre - window / 2)), pairs - count);
    const end = Math.min(pairs, start + count);
    let p = 0;
    let r = 0;
    for (let k = Math.max(0, start); k < end; k++) {
      p = Math.max(p, peaks[2 * k]);
      r = Math.max(r, peaks[2 * k + 1]);
    }
    out.push(Math.min(1, (0.72 * r) / maxRms + (0.28 * p) / maxPeak));
  }
  return out;
}
