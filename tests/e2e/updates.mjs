// End to end, updates against a local update service: with automatic checks on, the dialog
// for a newer version opens 5 s after the start; "Update" on a package whose signature
// doesn't match ends in "The update didn’t download", and the program file is untouched.
// Saves a screenshot of the dialog in the build folder.
//
// e2e.mjs registers these with `updateChecks`.

import { createHash, generateKeyPairSync, randomBytes, sign } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { arch } from "node:os";
import { join } from "node:path";
import { withProgram } from "./driver.mjs";

// A minisign key pair (Ed25519) and the legacy-form signature file for some bytes.
function minisignKey() {
  const { publicKey, privateKey } = generateKeyPairSync("ed25519");
  const raw = Buffer.from(publicKey.export({ format: "jwk" }).x, "base64url");
  const id = randomBytes(8);
  const keyLine = Buffer.concat([Buffer.from("Ed"), id, raw]).toString("base64");
  const publicFile = `untrusted comment: minisign public key\n${keyLine}\n`;
  const signFile = (bytes) => {
    const sig = sign(null, bytes, privateKey);
    const trusted = "timestamp:1767225600\tfile:tunewell";
    const global = sign(null, Buffer.concat([sig, Buffer.from(trusted)]), privateKey);
    const text =
      "untrusted comment: signature from minisign secret key\n" +
      `${Buffer.concat([Buffer.from("Ed"), id, sig]).toString("base64")}\n` +
      `trusted comment: ${trusted}\n${global.toString("base64")}\n`;
    return Buffer.from(text).toString("base64");
  };
  return { publicKey: Buffer.from(publicFile).toString("base64"), signFile };
}

function machine() {
  return { x64: "x86_64", arm64: "aarch64" }[arch()] ?? arch();
}

// Serves the release description for any version and the package at /pkg.
async function updateService(release, pkg) {
  const requests = [];
  const server = createServer((req, res) => {
    requests.push(req.url);
    if (req.url.startsWith("/update/linux/")) {
      res.writeHead(200, { "Content-Type": "application/json" });
      res.end(JSON.stringify(release(server.address().port)));
    } else if (req.url === "/pkg") {
      res.writeHead(200, { "Content-Type": "application/octet-stream", "Content-Length": pkg.length });
      res.end(pkg);
    } else {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((r) => server.listen(0, "127.0.0.1", r));
  return { server, requests, origin: `http://127.0.0.1:${server.address().port}` };
}

const sha = (path) => createHash("sha256").update(readFileSync(path)).digest("hex");

export function updateChecks({ check, program, outDir }) {
  check("updates: the dialog opens after 5 s; a tampered package ends in “The update didn’t download”, the program untouched; screenshot", async () => {
    const key = minisignKey();
    const real = Buffer.from("#!/bin/sh\necho a new tunewell\n");
    const tampered = Buffer.from("#!/bin/sh\necho a tampered one\n");
    const service = await updateService(
      (port) => ({
        version: "9.9.9",
        notes: "Faster start.\n- Safer updates\n- Clearer dialog",
        pub_date: "2026-03-07T09:00:00Z",
        platforms: { [`linux-${machine()}`]: { url: `http://127.0.0.1:${port}/pkg`, signature: key.signFile(real) } },
      }),
      tampered,
    );
    const before = sha(program);
    const saved = { s: process.env.TUNEWELL_TEST_UPDATE_SERVICE, k: process.env.TUNEWELL_TEST_UPDATE_PUBKEY };
    process.env.TUNEWELL_TEST_UPDATE_SERVICE = service.origin;
    process.env.TUNEWELL_TEST_UPDATE_PUBKEY = key.publicKey;
    try {
      await withProgram(program, "updates", async (d) => {
        await d.waitForCatalog();
        const DIALOG = "return document.querySelector('[role=dialog][aria-label=\"Version 9.9.9 is out\"] h2')?.textContent ?? ''";
        await d.waitFor(DIALOG, "Version 9.9.9 is out", 30000);
        if (!service.requests.some((u) => u.endsWith("?first=1"))) throw new Error(`no first check: ${service.requests.join(", ")}`);
        await d.waitFor("return document.querySelector('.update-note')?.textContent ?? ''", (t) => /Released 7 March 2026\./.test(t));
        writeFileSync(join(outDir, "update-dialog.png"), await d.screenshot());
        await d.script(
          "[...document.querySelectorAll('.update-dialog button')].find((b) => b.textContent === 'Update').click(); return null",
        );
        await d.waitFor(DIALOG, "The update didn’t download", 60000);
        await d.waitFor("return document.querySelector('.update-problem')?.textContent ?? ''", (t) => /Nothing was installed\./.test(t));
        writeFileSync(join(outDir, "update-failed.png"), await d.screenshot());
      });
    } finally {
      process.env.TUNEWELL_TEST_UPDATE_SERVICE = saved.s ?? "";
      if (saved.k === undefined) delete process.env.TUNEWELL_TEST_UPDATE_PUBKEY;
      else process.env.TUNEWELL_TEST_UPDATE_PUBKEY = saved.k;
      if (saved.s === undefined) delete process.env.TUNEWELL_TEST_UPDATE_SERVICE;
      service.server.close();
    }
    if (!service.requests.includes("/pkg")) throw new Error(`the package was never asked for: ${service.requests.join(", ")}`);
    if (sha(program) !== before) throw new Error("the program file changed");
  });
}
