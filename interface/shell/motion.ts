// Reduced motion: the user's own setting (kt.reduceMotion "1") or the system's request.

export function reducedMotion(): boolean {
  try {
    if (localStorage.getItem("kt.reduceMotion") === "1") return true;
  } catch {
    /* storage unavailable: fall back to the system */
  }
  return typeof window !== "undefined" && typeof window.matchMedia === "function"
    ? window.matchMedia("(prefers-reduced-motion: reduce)").matches
    : false;
}
