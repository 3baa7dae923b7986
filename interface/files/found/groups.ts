// What the found dialog shows, recomputed from the reading, the answers and the plan: the
// rows and counts of each group, the tabs, the lines below them and the main button's text.

import { translate, translatePlural } from "../../shell/texts";
import { baseName, parentPath } from "../paths";
import { isLinkedFinding, type ApplyResult, type PlacePair, type Question, type ScanModel } from "../scanmodel";
import type { Finding } from "../findings";
import { isNewKind } from "./reading";

export type FoundGroup = "ready" | "check" | "new" | "norender" | "none" | "notmusic";

export const groupLimits: Record<Exclude<FoundGroup, "notmusic">, number> = { ready: 5, none: 5, check: 10, new: 20, norender: 20 };

export const TAB_ORDER: Exclude<FoundGroup, "notmusic">[] = ["ready", "check", "new", "norender", "none"];

export interface GroupView {
  checkPairs: PlacePair[];
  checkQuestions: Question[];
  checkCount: number;
  newQuestions: Question[];
  newTracks: Finding[];
  newCount: number;
  counts: Record<Exclude<FoundGroup, "notmusic">, number>;
  tabs: Exclude<FoundGroup, "notmusic">[];
  notMusic: number;
}

type PairsQuestion = Extract<Question, { kind: "pairs" }>;

// The pairing a "pairs" question stands for: the user's edit, the one of a "yes:" answer,
// else the proposed one.
export function pairingOf(q: PairsQuestion, answer: string | undefined, edited: (string | null)[] | undefined): (string | null)[] {
  if (edited) return edited;
  if (answer?.startsWith("yes:")) {
    try {
      const list: unknown = JSON.parse(answer.slice(4));
      if (Array.isArray(list) && list.length === q.renders.length) return list as (string | null)[];
    } catch {
      // Falls back to the proposed pairing.
    }
  }
  return q.proposed;
}

export function groupView(
  model: ScanModel,
  pairs: readonly PlacePair[],
  answers: Readonly<Record<string, string>>,
  pairAnswers: Readonly<Record<string, string | null>>,
  pairings: Readonly<Record<string, (string | null)[]>>,
  plan: ApplyResult,
): GroupView {
  const hidden = new Set<string>();
  for (const p of pairs) if (pairAnswers[p.key] !== null) for (const k of p.questions) hidden.add(k);
  const checkQuestions = model.questions.filter((q) => !isNewKind(q, model) && !hidden.has(q.key));
  const checkCount = checkQuestions.filter((q) => answers[q.key] === undefined).length + pairs.filter((p) => !(p.key in pairAnswers)).length;
  const newQuestions = model.questions.filter((q) => (q.kind === "shared" || q.kind === "pairs") && isNewKind(q, model));
  const newTracks = model.fresh.filter((f) => !isLinkedFinding(f, plan.link));
  let newCount = newTracks.length;
  for (const q of newQuestions) {
    if (q.kind !== "pairs" || answers[q.key] === "leave") continue;
    newCount += pairingOf(q, answers[q.key], pairings[q.key]).filter((c) => c !== null).length;
  }
  const counts = { ready: model.ready.length, check: checkCount, new: newCount, norender: model.drafts.length, none: model.none.length };
  const tabs = TAB_ORDER.filter((g) => {
    if (counts[g] > 0) return true;
    if (g === "check") return pairs.length + checkQuestions.length > 0;
    if (g === "new") return newQuestions.length > 0;
    return false;
  });
  const notMusic = Object.values(model.notMusic).reduce((a, b) => a + b, 0) + model.duplicates;
  return { checkPairs: [...pairs], checkQuestions, checkCount, newQuestions, newTracks, newCount, counts, tabs, notMusic };
}

// The group shown: the user's pick while it is still a tab, else the first tab.
export function shownGroup(picked: FoundGroup | null | undefined, view: GroupView): FoundGroup | null {
  if (picked === "notmusic" && view.notMusic > 0) return "notmusic";
  if (picked && picked !== "notmusic" && view.tabs.includes(picked)) return picked;
  return view.tabs[0] ?? null;
}

export function mainButtonText(opts: {
  applying: { done: number; total: number } | null;
  plan: ApplyResult | null;
  scope: "all" | "folder";
  newQuestions: number;
}): string {
  const { applying, plan, scope } = opts;
  if (applying) return translate("Linking {done} of {total}…", { done: applying.done, total: applying.total });
  const adds = plan?.add.length ?? 0;
  const links = (plan?.link.length ?? 0) + (plan?.more.length ?? 0);
  if (adds > 0) {
    if (links > 0) return translatePlural(adds, "Add {n} track. Link {link}.", "Add {n} tracks. Link {link}.", { link: links });
    return translatePlural(adds, "Add {n} track", "Add {n} tracks");
  }
  if (links === 0 && (opts.newQuestions > 0 || plan === null)) return scope === "all" ? translate("Link files") : translate("Add tracks");
  return translatePlural(links, "Link {n} track", "Link {n} tracks");
}

// The header's subtitle once read.
export function subtitle(scope: "all" | "folder", path: string | undefined): string {
  if (scope === "all") return translate("In your music folders");
  const p = path ?? "";
  const parent = baseName(parentPath(p));
  return translate("In {where}", { where: parent ? `${parent} › ${baseName(p)}` : baseName(p) });
}

export function emptyText(scope: "all" | "folder", linked: number): string {
  if (linked > 0)
    return scope === "all"
      ? translate("Nothing new in your music folders. Every track here already has its files.")
      : translate("Nothing new in this folder. Every track here already has its files.");
  return scope === "all" ? translate("tunewell found no tracks in your music folders.") : translate("tunewell found no tracks in this folder.");
}
