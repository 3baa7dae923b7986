import { afterEach } from "vitest";
import { cleanup, configure } from "@testing-library/react";

// Tests that wait for the real test host share the machine with every other test file:
// give asynchronous queries room instead of the default second.
configure({ asyncUtilTimeout: 10000 });

afterEach(() => cleanup());
