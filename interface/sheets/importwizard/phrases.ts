// What a column becomes, as its header says it: a sentence with one bold part, marked in
// the texts with asterisks and split after translating.

import { translate } from "../../shell/texts";
import { targetLabel, type ImportTarget, type MapContext, type SkipNote } from "../columns";
import { sameTargetName } from "./mapping";

export interface Phrase {
  lead: string;
  bold: string;
  tail: string;
}

function split(text: string): Phrase {
  const open = text.indexOf("*");
  const close = open < 0 ? -1 : text.indexOf("*", open + 1);
  if (close < 0) return { lead: text, bold: "", tail: "" };
  return { lead: text.slice(0, open), bold: text.slice(open + 1, close), tail: text.slice(close + 1) };
}

const skipNotes: Record<SkipNote, string> = {
  "disco-list": "Skipped. It names the list",
  "disco-own": "Skipped. DISCO’s own copy",
  "disco-versions": "Skipped. It links versions",
  "one-name": "Skipped. One name on every track",
};

export function columnPhrase(target: ImportTarget, header: string, context: MapContext, filled: number, skipNote?: SkipNote): Phrase {
  const named = (key: string, name: string) => split(translate(key, { name }));
  switch (target.kind) {
    case "skip":
      if (filled === 0) return split(translate("Skipped. It’s empty"));
      return split(translate(skipNote ? skipNotes[skipNote] : "Skipped"));
    case "track":
    case "field":
      return named("becomes *{name}*", targetLabel(target, context));
    case "vocab":
      return named("becomes the *{name}* list", targetLabel(target, context));
    case "newVocab":
      return sameTargetName(target.name, header) ? split(translate("becomes a *new list*")) : named("becomes a new list, *{name}*", target.name);
    case "newField":
      return sameTargetName(target.name, header) ? split(translate("becomes a *new text field*")) : named("becomes a new text field, *{name}*", target.name);
    case "check": {
      const name = targetLabel(target, context);
      return sameTargetName(name, header) ? split(translate("becomes a *tick box*")) : named("becomes the *{name}* tick box", name);
    }
    case "newCheck":
      return split(translate("becomes a *new tick box*"));
    case "platform":
      if (target.platformId !== undefined) {
        return sameTargetName(target.name, header) ? split(translate("becomes a *platform*")) : named("becomes the *{name}* platform", target.name);
      }
      return sameTargetName(target.name, header) ? split(translate("becomes a *new platform*")) : named("becomes a new platform, *{name}*", target.name);
    case "alias":
      return target.also.length > 0
        ? split(translate("becomes the *name on {n} platforms*", { n: target.also.length + 1 }))
        : named("becomes the *name on {name}*", target.name);
    case "platformList":
      return split(translate("becomes a *platform per word*"));
  }
}

export const phraseText = (p: Phrase) => p.lead + p.bold + p.tail;

// The phrase without its leading verb, for "It becomes {what}." and the like.
export function phraseWhat(target: ImportTarget, header: string, context: MapContext): string {
  if (target.kind === "skip") return translate("being skipped");
  return phraseText(columnPhrase(target, header, context, 1)).replace(/^\S+\s/u, "");
}
