// Reduced motion: the user's own setting (kt.reduceMotion "1") or the system's request.
export { reducedMotion } from "./appearance";
