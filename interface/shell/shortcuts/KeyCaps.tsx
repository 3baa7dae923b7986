// Keys drawn as key caps, one per word of the label, with "+" between them. The four arrow
// keys share one arrow picture, turned to point their way.

import { shortcutParts } from "./shortcuts";

const ARROW_TURN: Record<string, number> = { "→": 0, "↓": 90, "←": 180, "↑": 270 };

function Arrow({ turn }: { turn: number }) {
  return (
    <svg className="kc-arrow" viewBox="0 0 12 12" width="11" height="11" style={{ transform: `rotate(${turn}deg)` }} aria-hidden="true">
      <path d="M2 6h7.5M6.5 2.8 9.7 6l-3.2 3.2" fill="none" stroke="currentColor" strokeWidth="1.5" strokeLinecap="round" strokeLinejoin="round" />
    </svg>
  );
}

export function KeyCap({ word }: { word: string }) {
  const turn = ARROW_TURN[word];
  return (
    <kbd className="kc" data-turn={turn}>
      {turn === undefined ? word : <Arrow turn={turn} />}
    </kbd>
  );
}

// Words already split (the held modifiers while recording) or whole keys.
export function KeyCaps({ keys, words: given }: { keys?: string; words?: readonly string[] }) {
  const words = given ?? (keys ? shortcutParts(keys) : []);
  return (
    <span className="keycaps" role="img" aria-label={words.join(" + ")}>
      {words.map((w, i) => (
        <span key={i} className="kc-part" aria-hidden="true">
          {i > 0 && <span className="kc-plus">+</span>}
          <KeyCap word={w} />
        </span>
      ))}
    </span>
  );
}
