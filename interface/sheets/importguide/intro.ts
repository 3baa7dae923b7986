// Whether the import guide has been seen on this computer (machine-local, web view storage
// only). Anything but "seen", and a storage that can't be read, counts as not seen.

const INTRO_KEY = "kt.importIntro";

export function introSeen(): boolean {
  try {
    return localStorage.getItem(INTRO_KEY) === "seen";
  } catch {
    return false;
  }
}

export function markIntroSeen(): void {
  try {
    localStorage.setItem(INTRO_KEY, "seen");
  } catch {
    // A storage that refuses only means the guide shows again next time.
  }
}
