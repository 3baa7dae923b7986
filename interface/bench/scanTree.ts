// The tree of music files the scan benchmarks share: 100,000 audio files in 10,000 folders
// in the layouts authors keep (a folder per track with renders, stems and a project; big
// renders folders; numbered batches such as ‘10-19’; marketplace deliveries), as relative
// paths, with the titles of the songs in it.
import path from "node:path";

const ADJECTIVES =
  "Amber Azure Bitter Blazing Bright Broken Calm Cold Crimson Crystal Dark Deep Distant Dusty Electric Empty Endless Fading Fallen Frozen Gentle Golden Hidden Hollow Iron Ivory Jade Lonely Lost Lucky Lunar Mellow Misty Neon Noble Northern Pale Proud Quiet Rapid Restless Rusty Sacred Secret Silent Silver Sleepy Solar Southern Stormy Sunny Swift Tender Twisted Urban Velvet Violet Wandering Warm Wild Winter Wooden Young".split(" ");
const NOUNS =
  "Avenue Breeze Bridge Canyon Castle Cloud Coast Comet Dawn Desert Dream Drive Echo Ember Feather Field Flame Forest Garden Glacier Harbor Heart Highway Horizon Island Journey Lagoon Lantern Meadow Mirror Moon Mountain Ocean Orbit Palace Planet Prairie Rain River Road Shadow Shore Sky Spark Spring Storm Street Summit Sunrise Sunset Thunder Tide Tower Valley Voyage Wave Whisper Wind Window".split(" ");

export function titleOf(i: number): string {
  const a = ADJECTIVES[i % ADJECTIVES.length];
  const n = NOUNS[Math.floor(i / ADJECTIVES.length) % NOUNS.length];
  const round = Math.floor(i / (ADJECTIVES.length * NOUNS.length));
  return round === 0 ? `${a} ${n}` : `${a} ${n} ${["Tales", "Lights", "Years", "Days", "Nights"][round - 1]}`;
}

// Relative paths of the tree and the titles of the songs in it.
export function layout(): { files: string[]; folders: Set<string>; songs: string[] } {
  const files: string[] = [];
  const songs: string[] = [];
  let song = 0;
  const next = () => titleOf(song++);
  // A folder per track: the project beside Renders and Stems (1,500 tracks, 4,500 folders).
  for (let i = 0; i < 1500; i++) {
    const t = next();
    songs.push(t);
    const dir = `Tracks/${t}`;
    files.push(`${dir}/${t}.als`);
    for (const v of ["", " Instrumental", " Loop", " 30s", " 60s"]) files.push(`${dir}/Renders/${t}${v}.wav`);
    for (const s of ["Kick", "Bass", "Pad", "Lead", "Vocals"]) files.push(`${dir}/Stems/${t} ${s}.wav`);
  }
  // Big renders folders (200 folders of 248 files, 62 songs each).
  for (let f = 0; f < 200; f++) {
    for (let k = 0; k < 62; k++) {
      const t = next();
      songs.push(t);
      for (const v of ["", " Short", " Loop", " Extended"]) files.push(`Renders ${2000 + f}/${t}${v}.wav`);
    }
  }
  // Numbered batches (300 batches of 10 songs, 10 files each).
  for (let b = 0; b < 300; b++) {
    const batch = `Batches/${b * 10}-${b * 10 + 9}`;
    for (let k = 0; k < 10; k++) {
      const t = next();
      songs.push(t);
      const dir = `${batch}/${b * 10 + k}. ${t}`;
      for (const v of ["", " Main", " Short", " Loop", " 15s", " 30s", " 60s", " Instrumental", " Underscore", " Alt Mix"]) files.push(`${dir}/${t}${v}.wav`);
    }
  }
  // Marketplace deliveries (1,000 songs: the main render and four delivered files).
  for (let i = 0; i < 1000; i++) {
    const t = next();
    songs.push(t);
    const slug = t.toLowerCase().replace(/ /g, "-");
    files.push(`Deliveries/${t}/${t}.wav`);
    for (const [type, label] of [["main", "full"], ["short", "30-sec"], ["loop", "loop"], ["stem", "drums"]]) {
      files.push(`Deliveries/${t}/Pond5/author_${slug}_${type}-01_${label}.wav`);
    }
  }
  const folders = new Set(files.map((f) => path.dirname(f)));
  return { files, folders, songs };
}

