// Benchmarks run through Vitest's runner so they reach the real test host the same way the
// catalogue tests do; they print figures and are never part of the test run.
import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    environment: "jsdom",
    include: ["bench/**/*.measure.ts"],
    testTimeout: 300_000,
  },
});
