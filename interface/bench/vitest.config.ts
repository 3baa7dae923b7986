// Benchmarks run through Vitest's runner so they reach the real test host the same way the
// catalogue tests do; they print figures and are never part of the test run. Views they
// import may reach the licences view, whose inventory the build's plugin supplies.
import path from "node:path";
import { defineConfig } from "vitest/config";
import { openSourceInventory } from "../buildtools/openSourceInventory";

export default defineConfig({
  plugins: [openSourceInventory(path.resolve(__dirname, ".."))],
  test: {
    environment: "jsdom",
    include: ["bench/**/*.measure.ts"],
    testTimeout: 300_000,
  },
});
