import { afterEach } from "vitest";
import { cleanup, configure } from "@testing-library/react";

// Tests that wait for the real test host share the machine with every other test file:
// give asynchronous queries room instead of the default second.
configure({ asyncUtilTimeout: 10000 });

// The main window marks the page with its catalogue's state; a later test in the same file
// must wait for its own window's mark, not find the last one's.
afterEach(() => {
  cleanup();
  delete document.documentElement.dataset.catalog;
});
