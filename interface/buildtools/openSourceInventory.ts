// The open-source inventory of this build, made when the interface is built: the npm
// packages the interface ships (the lock file's packages that are not for development
// only), the Debian packages of the libraries the host program links (from the pkg-config
// modules its CMake files ask for, with everything those libraries link in turn) and the
// Montserrat font. The licences view of the settings loads it as a script of its own, only
// when it opens.

import { execFileSync } from "node:child_process";
import { existsSync, readdirSync, readFileSync, realpathSync, statSync } from "node:fs";
import path from "node:path";
import type { Plugin } from "vite";

export type InventoryKind = "npm" | "host" | "font";

export interface InventoryItem {
  kind: InventoryKind;
  n: string;
  v: string;
  l: string;
  src: string;
  t: number[];
  only?: string;
}

export interface Inventory {
  items: InventoryItem[];
  texts: string[];
}

export const INVENTORY_MODULE = "virtual:open-source-inventory";

// Licence texts are shared between items that carry the same one.
class Texts {
  readonly list: string[] = [];
  private readonly index = new Map<string, number>();
  add(text: string): number {
    const key = text.trim();
    let i = this.index.get(key);
    if (i === undefined) {
      i = this.list.length;
      this.list.push(key);
      this.index.set(key, i);
    }
    return i;
  }
}

const LICENCE_FILE = /^(licen[cs]e|copying|notice)(\.(md|txt))?$/i;

function licenceFiles(dir: string): string[] {
  if (!existsSync(dir)) return [];
  return readdirSync(dir)
    .filter((f) => LICENCE_FILE.test(f))
    .sort()
    .map((f) => readFileSync(path.join(dir, f), "utf8"));
}

function sourcePage(pkg: Record<string, unknown>, name: string): string {
  const repo = pkg.repository as string | { url?: string } | undefined;
  let url = typeof repo === "string" ? repo : repo?.url;
  if (url) {
    url = url.replace(/^git\+/, "").replace(/\.git$/, "").replace(/^git:\/\//, "https://").replace(/^ssh:\/\/git@/, "https://");
    if (/^github:/.test(url)) url = `https://github.com/${url.slice(7)}`;
    else if (/^[\w-]+\/[\w.-]+$/.test(url)) url = `https://github.com/${url}`;
    if (/^https?:\/\//.test(url)) return url;
  }
  return typeof pkg.homepage === "string" ? pkg.homepage : `https://www.npmjs.com/package/${name}`;
}

// Font packages stand for the one font entry instead of being listed as libraries.
const isFontPackage = (name: string) => /^@fontsource(-variable)?\/montserrat$/.test(name);

function npmItems(interfaceDir: string, texts: Texts): { items: InventoryItem[]; fontTexts: number[] } {
  const lock = JSON.parse(readFileSync(path.join(interfaceDir, "package-lock.json"), "utf8")) as {
    packages: Record<string, { version?: string; dev?: boolean; license?: string }>;
  };
  const items: InventoryItem[] = [];
  const fontTexts: number[] = [];
  for (const [where, entry] of Object.entries(lock.packages)) {
    if (!where || entry.dev) continue;
    const name = where.replace(/^.*node_modules\//, "");
    const dir = path.join(interfaceDir, where);
    const pkg = existsSync(path.join(dir, "package.json"))
      ? (JSON.parse(readFileSync(path.join(dir, "package.json"), "utf8")) as Record<string, unknown>)
      : {};
    const t = licenceFiles(dir).map((text) => texts.add(text));
    if (isFontPackage(name)) {
      fontTexts.push(...t);
      continue;
    }
    const licence = typeof pkg.license === "string" ? pkg.license : (entry.license ?? "");
    items.push({ kind: "npm", n: name, v: entry.version ?? String(pkg.version ?? ""), l: licence, src: sourcePage(pkg, name), t });
  }
  return { items, fontTexts };
}

// The pkg-config modules that the program's CMake files ask for (fuzzing and test
// projects aside).
export function hostModules(projectDir: string): string[] {
  const files: string[] = [path.join(projectDir, "CMakeLists.txt")];
  const walk = (dir: string) => {
    for (const entry of readdirSync(dir)) {
      const full = path.join(dir, entry);
      if (statSync(full).isDirectory()) {
        if (!/fuzz|testing/.test(entry)) walk(full);
      } else if (entry === "CMakeLists.txt") files.push(full);
    }
  };
  walk(path.join(projectDir, "src"));
  const modules = new Set<string>();
  for (const file of files) {
    for (const m of readFileSync(file, "utf8").matchAll(/pkg_check_modules\(\s*\w+\s+REQUIRED\s+IMPORTED_TARGET\s+([^)]+)\)/g)) {
      for (const name of m[1].trim().split(/\s+/)) modules.add(name);
    }
  }
  return [...modules].sort();
}

const run = (cmd: string, args: string[]) => {
  try {
    return execFileSync(cmd, args, { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"], maxBuffer: 64 << 20 });
  } catch (e) {
    // dpkg -S answers what it found even when some paths belong to no package.
    return String((e as { stdout?: string }).stdout ?? "");
  }
};

// The shared libraries of the modules, and everything they link in turn.
function linkedLibraries(modules: string[]): string[] {
  const libs = new Set<string>();
  for (const mod of modules) {
    const libdir = run("pkg-config", ["--variable=libdir", mod]).trim();
    for (const flag of run("pkg-config", ["--libs-only-l", mod]).trim().split(/\s+/)) {
      if (!flag.startsWith("-l")) continue;
      const file = path.join(libdir, `lib${flag.slice(2)}.so`);
      if (existsSync(file)) libs.add(realpathSync(file));
    }
  }
  for (const lib of [...libs]) {
    for (const line of run("ldd", [lib]).split("\n")) {
      const m = /=>\s+(\/\S+)/.exec(line);
      if (m && existsSync(m[1])) libs.add(realpathSync(m[1]));
    }
  }
  return [...libs];
}

function owningPackages(files: string[]): string[] {
  if (files.length === 0) return [];
  // Files may be known to dpkg under /lib or under /usr/lib.
  const asked = files.flatMap((f) => (f.startsWith("/usr/") ? [f, f.slice(4)] : [f]));
  const out = new Set<string>();
  for (const line of run("dpkg", ["-S", ...asked]).split("\n")) {
    const m = /^([^:\s,]+)(:\w+)?: \//.exec(line);
    if (m) out.add(m[1]);
  }
  return [...out].sort();
}

// Debian's short licence names, in SPDX form.
const SPDX: Record<string, string> = {
  Expat: "MIT",
  "GPL-2": "GPL-2.0-only",
  "GPL-2+": "GPL-2.0-or-later",
  "GPL-3": "GPL-3.0-only",
  "GPL-3+": "GPL-3.0-or-later",
  "LGPL-2": "LGPL-2.0-only",
  "LGPL-2+": "LGPL-2.0-or-later",
  "LGPL-2.1": "LGPL-2.1-only",
  "LGPL-2.1+": "LGPL-2.1-or-later",
  "LGPL-3": "LGPL-3.0-only",
  "LGPL-3+": "LGPL-3.0-or-later",
  "BSD-2-clause": "BSD-2-Clause",
  "BSD-3-clause": "BSD-3-Clause",
  "BSD-4-clause": "BSD-4-Clause",
  "Apache-2.0": "Apache-2.0",
  "MPL-2.0": "MPL-2.0",
  "public-domain": "LicenseRef-Public-Domain",
  Zlib: "Zlib",
  ISC: "ISC",
};

export function licenceExpression(copyright: string): string {
  const names = new Set<string>();
  for (const m of copyright.matchAll(/^License:[ \t]*(\S[^\n]*)$/gm)) {
    for (const part of m[1].split(/\s+(?:or|and|,)\s+|\s*[|]\s*/i)) {
      const name = part.trim().replace(/,$/, "");
      if (name) names.add(SPDX[name] ?? name.replace(/\s+/g, "-"));
    }
  }
  return [...names].join(" AND ");
}

function hostItems(projectDir: string, texts: Texts): InventoryItem[] {
  const packages = owningPackages(linkedLibraries(hostModules(projectDir)));
  if (packages.length === 0) return [];
  const facts = new Map<string, { version: string; source: string }>();
  for (const line of run("dpkg-query", ["-W", "-f", "${Package}\t${Version}\t${source:Package}\n", ...packages]).split("\n")) {
    const [name, version, source] = line.split("\t");
    if (name) facts.set(name.replace(/:\w+$/, ""), { version, source: source || name });
  }
  return packages.map((name) => {
    const file = `/usr/share/doc/${name}/copyright`;
    const text = existsSync(file) ? readFileSync(file, "utf8") : "";
    const fact = facts.get(name);
    return {
      kind: "host" as const,
      n: name,
      v: fact?.version ?? "",
      l: licenceExpression(text),
      src: `https://tracker.debian.org/pkg/${fact?.source ?? name}`,
      t: text ? [texts.add(text)] : [],
    };
  });
}

export function buildInventory(interfaceDir: string, projectDir = path.resolve(interfaceDir, "..")): Inventory {
  const texts = new Texts();
  const npm = npmItems(interfaceDir, texts);
  const host = hostItems(projectDir, texts);
  const ofl = path.join(interfaceDir, "assets", "Montserrat-OFL.txt");
  const fontTexts = npm.fontTexts.length ? npm.fontTexts : existsSync(ofl) ? [texts.add(readFileSync(ofl, "utf8"))] : [];
  const font: InventoryItem = {
    kind: "font",
    n: "Montserrat",
    v: "",
    l: "OFL-1.1",
    src: "https://github.com/JulietaUla/Montserrat",
    t: [...new Set(fontTexts)],
  };
  return { items: [...npm.items, ...host, font], texts: texts.list };
}

// The inventory as a module of its own: a dynamic import of it becomes its own script.
export function openSourceInventory(interfaceDir: string): Plugin {
  const resolved = `\0${INVENTORY_MODULE}`;
  return {
    name: "tunewell-open-source-inventory",
    resolveId: (id) => (id === INVENTORY_MODULE ? resolved : null),
    load(id) {
      if (id !== resolved) return null;
      return `export default ${JSON.stringify(buildInventory(interfaceDir))};`;
    },
  };
}
