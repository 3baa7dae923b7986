// Runs the stdio test host (src/tools/testhost.cc) for the interface's tests, so they reach
// the real command layer, the real database bridge, the real schema steps and real SQLite.
// Each host gets a fresh temporary HOME and XDG_DATA_HOME, removed when it stops.
//
// The binary is named by the environment variable TUNEWELL_TESTHOST (a path, relative to the
// interface folder when not absolute); by default ../build/src/tools/tunewell-testhost.

import { spawn, type ChildProcessWithoutNullStreams } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

import { deliverHostMessage, type HostMessage, type Transport } from "../shell/host";

const interfaceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");

export function testHostBinary(): string {
  return path.resolve(interfaceDir, process.env.TUNEWELL_TESTHOST ?? "../build/src/tools/tunewell-testhost");
}

// The start of a successful answer line, {"id":N,"ok":true,"value":…}, as the host writes it.
const ANSWERED = /^\{"id":(\d+),"ok":true,"value":/;

interface Waiting {
  resolve(text: string): void;
  reject(error: Error): void;
}

export class TestHost {
  // The temporary folder that HOME and XDG_DATA_HOME point at.
  readonly home: string;
  // The program data folder inside it, where the catalogue file lives.
  readonly dataDir: string;
  // Every event and channel frame the host pushed, in order (also handed to the interface's
  // listeners through deliverHostMessage).
  readonly pushes: HostMessage[] = [];

  #child: ChildProcessWithoutNullStreams;
  #waiting = new Map<number, Waiting>();
  #nextId = 1;
  #stderr = "";
  #exited: Promise<number | null>;

  constructor() {
    const binary = testHostBinary();
    if (!existsSync(binary)) {
      throw new Error(`${binary} is missing: build it first (ninja -C build tunewell-testhost)`);
    }
    this.home = mkdtempSync(path.join(tmpdir(), "tunewell-testhost-"));
    this.dataDir = path.join(this.home, "com.korlem.tunewell");
    this.#child = spawn(binary, [], {
      env: { ...process.env, HOME: this.home, XDG_DATA_HOME: this.home },
      stdio: ["pipe", "pipe", "pipe"],
    });
    this.#child.stderr.setEncoding("utf8");
    this.#child.stderr.on("data", (chunk: string) => {
      this.#stderr += chunk;
    });
    this.#exited = new Promise((resolve) => {
      this.#child.on("exit", (code) => {
        const error = new Error(`the test host ended (code ${code}) before answering\n${this.#stderr}`);
        for (const waiting of this.#waiting.values()) waiting.reject(error);
        this.#waiting.clear();
        resolve(code);
      });
    });
    createInterface({ input: this.#child.stdout }).on("line", (line) => this.#hear(line));
  }

  // A transport that sends requests as the window labelled `window`.
  transport(window = "main"): Transport {
    return {
      request: (cmd, args) => this.#request(cmd, args, window),
    };
  }

  // Everything the host wrote to standard error so far (its log lines).
  get stderr(): string {
    return this.#stderr;
  }

  async stop(): Promise<void> {
    this.#child.stdin.end();
    await this.#exited;
    rmSync(this.home, { recursive: true, force: true });
  }

  #request(cmd: string, args: Record<string, unknown>, window: string): Promise<string> {
    const id = this.#nextId++;
    return new Promise<string>((resolve, reject) => {
      this.#waiting.set(id, { resolve, reject });
      this.#child.stdin.write(JSON.stringify({ id, cmd, args, window }) + "\n");
    });
  }

  #hear(line: string): void {
    // An answer's value is handed on as the text the host wrote, as the web view's handler
    // does: parsing a large answer here and writing it out again would add work the program
    // never does to every timing taken through this host.
    const answered = ANSWERED.exec(line);
    if (answered) {
      const waiting = this.#waiting.get(Number(answered[1]));
      if (!waiting) return;
      this.#waiting.delete(Number(answered[1]));
      waiting.resolve(line.slice(answered[0].length, line.length - 1));
      return;
    }
    const message = JSON.parse(line);
    if (message.kind === "event" || message.kind === "channel") {
      this.pushes.push(message as HostMessage);
      deliverHostMessage(message as HostMessage);
      return;
    }
    const waiting = this.#waiting.get(message.id);
    if (!waiting) return;
    this.#waiting.delete(message.id);
    if (message.ok) waiting.resolve(JSON.stringify(message.value));
    else waiting.reject(new Error(message.error));
  }
}
