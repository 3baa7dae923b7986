// What the host says about the system it runs on. The host sets window.__TUNEWELL__
// before any script runs; the interface never guesses the system from the user agent.

export type HostPlatform = "windows" | "mac" | "linux";

declare global {
  interface Window {
    __TUNEWELL__?: {
      platform?: HostPlatform;
      windowLabel?: string;
      website?: string;
      supportForm?: string;
      supportEmail?: string;
      updateService?: string;
      downloadPage?: string;
      // The local audio server's base address (origin and token).
      mediaBase?: string;
    };
  }
}

export function hostPlatform(): HostPlatform {
  const p = typeof window !== "undefined" ? window.__TUNEWELL__?.platform : undefined;
  return p === "windows" || p === "mac" ? p : "linux";
}

// The interface's Windows form (Ctrl as the command modifier, its own title bar, the
// Windows key branches) serves every system but the Mac.
export function isWindows(): boolean {
  return hostPlatform() !== "mac";
}

// Paths follow the real system: "\" only on Windows itself.
export function usesBackslashPaths(): boolean {
  return hostPlatform() === "windows";
}

// The maker's web site, a setting of the build that the host passes on; empty when the
// page runs without a host.
export function makerWebsite(): string {
  const site = typeof window !== "undefined" ? window.__TUNEWELL__?.website : undefined;
  return typeof site === "string" ? site : "";
}

// The support form's address and the support e-mail address, settings of the build that the
// host passes on; empty when not set or without a host.
export function supportFormSetting(): string {
  const form = typeof window !== "undefined" ? window.__TUNEWELL__?.supportForm : undefined;
  return typeof form === "string" ? form.trim() : "";
}

export function supportEmailSetting(): string {
  const email = typeof window !== "undefined" ? window.__TUNEWELL__?.supportEmail : undefined;
  return typeof email === "string" ? email.trim() : "";
}

// The base address of the maker's web service (updates, the change-log page) and the page a
// new version can be downloaded from by hand: settings of the build that the host passes on;
// empty without a host.
export function updateServiceSetting(): string {
  const base = typeof window !== "undefined" ? window.__TUNEWELL__?.updateService : undefined;
  return typeof base === "string" ? base.trim().replace(/\/+$/, "") : "";
}

export function downloadPageSetting(): string {
  const page = typeof window !== "undefined" ? window.__TUNEWELL__?.downloadPage : undefined;
  return typeof page === "string" ? page.trim() : "";
}
