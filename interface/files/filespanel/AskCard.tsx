// The card's short question about a folder or files it was given: the first open ask, with
// the buttons whose answers the card acts on.

import type { ReactNode } from "react";
import { currentLanguage, translate, translatePlural } from "../../shell/texts";
import { checkGroupLabel, filesSummary } from "../found";
import { baseName } from "../paths";
import type { CardAsk } from "../scanmodel";

const WORDS = ["one", "two", "three", "four", "five"];
const MAX_OTHERS = 3;

// English spells one to five as words; other languages use the dictionary's counted forms.
function counted(n: number, singular: string, plural: string, capital = false): string {
  if (currentLanguage() !== "en" || n < 1 || n > WORDS.length) return translatePlural(n, singular, plural);
  const word = WORDS[n - 1];
  return translatePlural(n, singular, plural, { n: capital ? word.charAt(0).toUpperCase() + word.slice(1) : word });
}

const titled = (title: string) => (title.trim() === "" ? translate("Untitled") : title);

export function AskCard({ ask, title, busy, onAnswer }: { ask: CardAsk; title: string; busy: boolean; onAnswer(answer: string): void }) {
  const heading = checkGroupLabel();
  const name = titled(title);
  const button = (label: string, answer: string, main = false) => (
    <button key={answer} type="button" className={main ? "fz-ask-main" : undefined} disabled={busy} onClick={() => onAnswer(answer)}>
      {label}
    </button>
  );
  let text: ReactNode = null;
  let note: ReactNode = null;
  let buttons: ReactNode[] = [];
  switch (ask.kind) {
    case "taken":
      text = translate("This folder is “{other}”, another track in your catalog. Nothing was linked to “{title}”.", { other: ask.title, title: name });
      note = translate("Drop the folder of “{title}” itself.", { title: name });
      buttons = [button(translate("OK"), "ok", true)];
      break;
    case "several": {
      const n = ask.options.length + ask.others.length;
      text = translatePlural(n, "This folder has files of {n} track. Which one is “{title}”?", "This folder has files of {n} tracks. Which one is “{title}”?", {
        n: currentLanguage() === "en" && n >= 1 && n <= WORDS.length ? WORDS[n - 1] : n,
        title: name,
      });
      const shown = ask.others.slice(0, MAX_OTHERS);
      buttons = [
        ...ask.options.map((o) => (
          <button key={o.id} type="button" className="fz-ask-option" disabled={busy} onClick={() => onAnswer(o.id)}>
            <span>{titled(o.title)}</span> <span className="fz-quiet">{filesSummary(o.files)}</span>
          </button>
        )),
        ...shown.map((o) => (
          <span key={`other-${o.finding.id}`} className="fz-ask-other" aria-disabled="true">
            <span>{titled(o.finding.title)}</span> <span className="fz-quiet">{translate("Another track in your catalog")}</span>
          </span>
        )),
        ask.others.length > MAX_OTHERS ? (
          <span key="more" className="fz-quiet">
            {translatePlural(ask.others.length - MAX_OTHERS, "Also in it: {c} other track of your catalog.", "Also in it: {c} other tracks of your catalog.", {
              c: ask.others.length - MAX_OTHERS,
            })}
          </span>
        ) : null,
        button(translate("None of them"), "none"),
      ];
      break;
    }
    case "renamed":
      text = translate("This folder is “{other}”, not “{title}”. Link its files to this track?", { other: titled(ask.finding.title), title: name });
      note = (
        <>
          {translate("{what} in {folder}", { what: filesSummary(ask.finding.files), folder: baseName(ask.folder) || ask.folder })}
          {ask.linkedTo && (
            <>
              {" "}
              {translate("These files are linked to “{other}” already. Linking them here gives them to both tracks.", { other: ask.linkedTo })}
            </>
          )}
        </>
      );
      buttons = [button(translate("Link to this track"), "link", true), button(translate("Leave it"), "leave")];
      break;
    case "unnamed":
    case "sound": {
      const files = ask.kind === "unnamed" ? ask.files.map((f) => f.path) : ask.files;
      const n = files.length;
      text =
        ask.kind === "unnamed"
          ? translatePlural(n, "{n} file in its folder doesn’t carry the track’s name. Add it as a version?", "{n} files in its folder don’t carry the track’s name. Add them as versions?")
          : counted(n, "This file doesn’t carry the track’s name. Add it as a version?", "{n} files don’t carry the track’s name. Add them as versions?", true);
      note = (
        <ul className="fz-ask-files">
          {files.map((f) => (
            <li key={f}>{baseName(f)}</li>
          ))}
        </ul>
      );
      buttons = [button(n === 1 ? translate("Add as a version") : translate("Add as versions"), "add", true), button(translate("Leave out"), "out")];
      break;
    }
    case "project":
      text = translate("This track has a project: “{current}”. Use “{path}” instead?", { current: baseName(ask.current), path: baseName(ask.path) });
      buttons = [button(translate("Use the new one"), "use", true), button(translate("Keep the one it has"), "keep")];
      break;
  }
  return (
    <section className="fz-ask" aria-label={heading}>
      <h4 className="fz-ask-head">{heading}</h4>
      <p className="fz-ask-text">{text}</p>
      {note && <div className="fz-ask-note">{note}</div>}
      <div className="fz-ask-buttons">{buttons}</div>
    </section>
  );
}
