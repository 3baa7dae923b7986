import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import { openSourceInventory } from "./buildtools/openSourceInventory";

// The built files are compiled into the program (see src/app), so the output is plain
// files with hashed names under dist/.
export default defineConfig({
  plugins: [react(), openSourceInventory(__dirname)],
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
    setupFiles: ["./vitest.setup.ts"],
    include: ["**/*.test.ts", "**/*.test.tsx"],
    exclude: ["node_modules/**", "dist/**"],
    testTimeout: 20000,
  },
});
