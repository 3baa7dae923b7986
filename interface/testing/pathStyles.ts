// The two forms of path the files code must read alike: drive-letter paths with backslashes
// and Linux paths. Each entry names the form, turns a path written with "/" relative to the
// music folder into that form, and gives the music folder itself.

export type PathStyle = [name: string, at: (p: string) => string, root: string];

export const pathStyles: PathStyle[] = [
  ["drive-letter paths", (p) => `D:\\Music\\${p.replace(/\//g, "\\")}`, "D:\\Music"],
  ["Linux paths", (p) => `/home/ana/Music/${p}`, "/home/ana/Music"],
];
