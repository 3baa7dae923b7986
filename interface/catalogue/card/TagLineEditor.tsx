// The tag line: the vocabulary words of the track (each can be left out) above a box of the
// user's own tags, in which words already on the line are marked and can be pressed away.

import { useLayoutEffect, useMemo, useRef, useState } from "react";
import { translate, translatePlural } from "../../shell/texts";
import { buildTagLine, markDuplicateTags, removeTagAt, tagAtCaret, type TagLineWord } from "../store";
import { HighlightText } from "../search";
import { suggestTags, type TagGraph } from "./tagSuggest";

export const SUGGEST_STEP = 8;

// Split on ",", trimmed, lower-cased, without empties and repeats.
export function parseTags(text: string): string[] {
  const out: string[] = [];
  for (const part of text.split(",")) {
    const w = part.trim().toLowerCase();
    if (w && !out.includes(w)) out.push(w);
  }
  return out;
}

export interface TagLineEditorProps {
  values: Readonly<Record<string, readonly string[] | undefined>>;
  ownTags: string[];
  offWords: string[];
  label: string;
  collapseKey: string;
  graph: TagGraph;
  onCommit(tags: string[]): void;
  onToggle(offWords: string[]): void;
  disabled?: boolean;
  query?: string;
}

export function tagLineOf(values: TagLineEditorProps["values"], buffer: string, offWords: readonly string[]): TagLineWord[] {
  return buildTagLine(values, parseTags(buffer), offWords);
}

export function TagLineEditor(p: TagLineEditorProps) {
  const stored = p.ownTags.join(", ");
  const [buffer, setBuffer] = useState(stored);
  const [focused, setFocused] = useState(false);
  const [shown, setShown] = useState(SUGGEST_STEP);
  const [hover, setHover] = useState<string | null>(null);
  const [caretWord, setCaretWord] = useState<string | undefined>(undefined);
  const box = useRef<HTMLTextAreaElement>(null);
  // Taken as the new tags are committed, so a key pressed once they show edits them.
  useLayoutEffect(() => setBuffer(stored), [stored, p.collapseKey]);

  const line = useMemo(() => tagLineOf(p.values, buffer, p.offWords), [p.values, buffer, p.offWords]);
  const vocabWords = line.filter((w) => w.source === "vocab");
  const activeVocab = vocabWords.filter((w) => !w.off).map((w) => w.word);
  const pieces = markDuplicateTags(buffer, activeVocab);
  const repeated = pieces.filter((x) => x.duplicate).length;
  const active = line.filter((w) => !w.off).map((w) => w.word);
  const twin = hover ?? (caretWord && activeVocab.includes(caretWord) ? caretWord : null);

  const offSet = new Set(p.offWords.map((w) => w.toLowerCase()));
  const suggested = focused ? suggestTags(active, p.graph, shown + 1).filter((w) => !offSet.has(w)) : [];

  const commit = (text: string) => p.onCommit(parseTags(text));
  const toggle = (word: string) => {
    const off = offSet.has(word) ? p.offWords.filter((w) => w.toLowerCase() !== word) : [...p.offWords, word];
    p.onToggle(off);
  };
  const caret = () => setCaretWord(tagAtCaret(buffer, box.current?.selectionStart ?? 0));

  return (
    <div className="tagline">
      {vocabWords.length > 0 && (
        <div className="tagline-vocab">
          {vocabWords.map((w, i) => (
            <span key={w.word}>
              <button
                type="button"
                className={`tagline-word${w.off ? " off" : ""}${twin === w.word ? " twin" : ""}`}
                disabled={p.disabled}
                title={
                  w.off
                    ? translate("Left out of the tag line — click to put it back. Comes from {from}.", { from: w.listId ?? "" })
                    : translate("From {from} — click to leave it out of the tag line", { from: w.listId ?? "" })
                }
                onClick={() => toggle(w.word)}
              >
                {w.off ? <s>{w.word}</s> : <HighlightText text={w.word} query={p.query ?? ""} />}
              </button>
              {i < vocabWords.length - 1 ? ", " : ""}
            </span>
          ))}
        </div>
      )}
      <div className="tagline-box">
        <div className="tagline-mirror" aria-hidden="true">
          {pieces.map((x) =>
            x.duplicate ? (
              <mark
                key={x.start}
                className={`tagline-dup${hover === x.text.toLowerCase() ? " twin" : ""}`}
                onMouseEnter={() => setHover(x.text.toLowerCase())}
                onMouseLeave={() => setHover(null)}
                onMouseDown={(e) => {
                  e.preventDefault();
                  const next = removeTagAt(buffer, x.start, x.text.length);
                  setBuffer(next);
                  setHover(null);
                  commit(next);
                  const at = Math.min(x.start, next.length);
                  requestAnimationFrame(() => box.current?.setSelectionRange(at, at));
                }}
              >
                {x.text}
              </mark>
            ) : (
              <span key={x.start}>{x.text}</span>
            ),
          )}
        </div>
        <textarea
          ref={box}
          rows={1}
          value={buffer}
          disabled={p.disabled}
          style={{ minHeight: 24 }}
          placeholder={translate("tag1, tag2, tag3…")}
          aria-label={translate("{label} — your own, comma separated", { label: p.label })}
          onChange={(e) => {
            setBuffer(e.target.value);
            setCaretWord(tagAtCaret(e.target.value, e.target.selectionStart ?? 0));
          }}
          onKeyUp={caret}
          onClick={caret}
          onFocus={() => setFocused(true)}
          onBlur={(e) => {
            if ((e.relatedTarget as HTMLElement | null)?.closest(".tagline-suggest")) return;
            setFocused(false);
            setShown(SUGGEST_STEP);
            setCaretWord(undefined);
            commit(buffer);
          }}
        />
      </div>
      {suggested.length > 0 && (
        <div className="tagline-suggest" role="group" aria-label={translate("Suggested tags")}>
          {suggested.slice(0, shown).map((w) => (
            <button
              key={w}
              type="button"
              title={translate("Add “{w}” — tracks tagged like this one often carry it", { w })}
              onMouseDown={(e) => e.preventDefault()}
              onClick={() => {
                const next = buffer.trim() ? `${buffer.replace(/[\s,]+$/, "")}, ${w}` : w;
                setBuffer(next);
                commit(next);
              }}
            >
              {w}
            </button>
          ))}
          {suggested.length > shown && (
            <button type="button" aria-label={translate("Show more suggested tags")} onMouseDown={(e) => e.preventDefault()} onClick={() => setShown(shown + SUGGEST_STEP)}>
              {translate("more")}
            </button>
          )}
        </div>
      )}
      {repeated > 0 && (
        <p className="tagline-note">
          {translatePlural(repeated, "{n} highlighted word is already in the line", "{n} highlighted words are already in the line", { n: repeated })}
        </p>
      )}
    </div>
  );
}
