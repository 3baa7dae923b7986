import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { defineConfig, type Plugin } from "vitest/config";
import react from "@vitejs/plugin-react";
import { openSourceInventory } from "./buildtools/openSourceInventory";

const here = path.dirname(fileURLToPath(import.meta.url));

// The interface's font files, taken from their npm packages (SIL Open Font License 1.1, see
// assets/Montserrat-OFL.txt) and written to the top of the build output under the names
// that the style sheet ("/montserrat.woff2", the variable face) and the Windows faces
// ("/montserrat-400.woff2", "/montserrat-500.woff2") ask for; 600 to 800 come along unused.
// The packages split the font by script; the Latin part is the one that serves.
const fontFiles: Record<string, string> = {
  "montserrat.woff2": "@fontsource-variable/montserrat/files/montserrat-latin-wght-normal.woff2",
  ...Object.fromEntries(
    [400, 500, 600, 700, 800].map((w) => [`montserrat-${w}.woff2`, `@fontsource/montserrat/files/montserrat-latin-${w}-normal.woff2`]),
  ),
};

const fontBytes = (name: string) => readFileSync(path.join(here, "node_modules", fontFiles[name]));

// Whole files under fixed names: never inlined into the sheet, never renamed with a hash.
function embeddedFonts(): Plugin {
  return {
    name: "tunewell-fonts",
    // The sheet's url("/montserrat.woff2") names one of these files, so it rightly stays as
    // written; Vite, which does not see them until the bundle is written, would warn.
    configResolved(config) {
      const warnOnce = config.logger.warnOnce.bind(config.logger);
      config.logger.warnOnce = (msg, options) => {
        if (!/\/montserrat(-\d+)?\.woff2 referenced in .* didn't resolve at build time/.test(msg)) warnOnce(msg, options);
      };
    },
    generateBundle() {
      for (const fileName of Object.keys(fontFiles)) this.emitFile({ type: "asset", fileName, source: fontBytes(fileName) });
    },
    configureServer(server) {
      server.middlewares.use((req, res, next) => {
        const name = (req.url ?? "").slice(1);
        if (!Object.hasOwn(fontFiles, name)) return next();
        res.setHeader("Content-Type", "font/woff2");
        res.end(fontBytes(name));
      });
    },
  };
}

// The built files are compiled into the program (see src/app), so the output is plain
// files with hashed names under dist/.
export default defineConfig({
  plugins: [react(), embeddedFonts(), openSourceInventory(__dirname)],
  root: ".",
  base: "/",
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    sourcemap: false,
  },
  test: {
    globals: true,
    environment: "jsdom",
    setupFiles: ["./vitest.setup.ts", "./shell/texts/recordKeys.setup.ts"],
    include: ["**/*.test.ts", "**/*.test.tsx"],
    exclude: ["node_modules/**", "dist/**"],
    testTimeout: 20000,
  },
});
