// The moved-folders dialog's rows: a track's role lines (project, versions, stems) with
// folders as crumbs, and for the check group the reason and the radios.

import { useLayoutEffect, useRef, useState } from "react";
import { Icon } from "../../lib/icons";
import { translate } from "../../shell/texts";
import { RadioMark } from "../found";
import { crumbText, type MovedMatch } from "../finder";
import { samePath } from "../paths";
import { reasonText } from "./texts";
import { checkRowShape, chosenOption, projectLine, radioFolder, stemsLine, versionsLine, SKIP, type RoleLine } from "./view";

export type Segments = (path: string) => string[];

// A folder as crumbs: from its first segment, starting one segment later while the text
// overflows its box (never past the last), and from the first again when the segments or
// the box's width change.
export function CrumbView({ segments, title }: { segments: readonly string[]; title: string }) {
  const box = useRef<HTMLSpanElement>(null);
  const [first, setFirst] = useState(0);
  const [width, setWidth] = useState(0);
  const key = segments.join("\u0000");
  useLayoutEffect(() => setFirst(0), [key, width]);
  useLayoutEffect(() => {
    const el = box.current;
    if (!el || typeof ResizeObserver === "undefined") return;
    const watch = new ResizeObserver(() => setWidth(Math.round(el.clientWidth)));
    watch.observe(el);
    return () => watch.disconnect();
  }, []);
  useLayoutEffect(() => {
    const el = box.current;
    if (el && el.scrollWidth > el.clientWidth && first < segments.length - 1) setFirst(first + 1);
  }, [first, segments.length, key, width]);
  return (
    <span ref={box} className="mv-crumbs" title={title}>
      {crumbText(segments, first)}
    </span>
  );
}

const ROLE_NAME: Record<RoleLine["role"], () => string> = {
  project: () => translate("Project"),
  versions: () => translate("Versions"),
  stems: () => translate("Stems"),
};

function tooltipOf(path: string, was: string | null | undefined): string {
  return was && !samePath(was, path) ? `${path}\n${translate("Was: {path}", { path: was })}` : path;
}

export function RoleLineView({ line, segments, onFind }: { line: RoleLine; segments: Segments; onFind?: () => void }) {
  return (
    <div className="mv-role">
      <span className="mv-role-name">{ROLE_NAME[line.role]()}</span>
      {line.found && (
        <span className="mv-tick" aria-label={translate("found")} role="img">
          <Icon name="check" size={12} />
        </span>
      )}
      {line.path !== undefined ? (
        <>
          {line.count !== undefined && <span className="mv-count">{line.count}</span>}
          <CrumbView segments={segments(line.path)} title={tooltipOf(line.path, line.was)} />
        </>
      ) : (
        <span className="mv-quiet" title={line.tooltip}>
          {line.quiet}
          {line.place && <> {line.place}</>}
        </span>
      )}
      {line.find && onFind && (
        <button type="button" className="mv-link" onClick={onFind}>
          {translate("Find…")}
        </button>
      )}
    </div>
  );
}

export interface RowProps {
  match: MovedMatch;
  segments: Segments;
  choices: Readonly<Record<string, number>>;
  busy: boolean;
  onChoose(trackId: string, k: number): void;
  onFind?: () => void;
}

export function FoundRow({ match, segments }: RowProps) {
  const o = match.options[0] ?? null;
  return (
    <div className="mv-row">
      <div className="mv-title">{match.title}</div>
      <RoleLineView line={projectLine(match, o)} segments={segments} />
      <RoleLineView line={versionsLine(match, o)} segments={segments} />
      <RoleLineView line={stemsLine(match, o)} segments={segments} />
    </div>
  );
}

export function NoneRow({ match, segments, onFind }: RowProps) {
  return (
    <div className="mv-row">
      <div className="mv-title">{match.title}</div>
      <RoleLineView line={projectLine(match, null)} segments={segments} />
      <RoleLineView line={versionsLine(match, null)} segments={segments} onFind={onFind} />
      <RoleLineView line={stemsLine(match, null)} segments={segments} />
    </div>
  );
}

export function CheckRow({ match, segments, choices, busy, onChoose }: RowProps) {
  const chosen = choices[match.id] ?? SKIP;
  const picked = chosenOption(match, choices);
  const shape = checkRowShape(match);
  const title = match.title.trim() || translate("Untitled");
  const reason = reasonText(match.why, match.options.length);
  return (
    <div className="mv-row">
      <div className="mv-title">{match.title}</div>
      <div className="mv-reason" title={match.why === "places" ? undefined : translate("Was: {path}", { path: match.from })}>
        {reason}
      </div>
      {shape.line === "versions" && picked && <RoleLineView line={versionsLine(match, picked)} segments={segments} />}
      {shape.line === "project" && <RoleLineView line={projectLine(match, picked)} segments={segments} />}
      <div className="mv-radios" role="radiogroup" aria-label={translate("Folder for {title}", { title })}>
        {match.options.map((o, k) => {
          const folder = radioFolder(match, o);
          return (
            <button key={k} type="button" role="radio" aria-checked={chosen === k} className="mv-radio" disabled={busy} onClick={() => onChoose(match.id, k)}>
              <RadioMark on={chosen === k} />
              <CrumbView segments={segments(folder)} title={folder} />
              <span className="mv-radio-note">
                {shape.byProject ? (
                  <>
                    {translate("Project")}
                    {o.projectFound && <Icon name="check" size={12} />}
                  </>
                ) : (
                  <>
                    {translate("Versions")} {o.versions}
                    {o.stemsFound && (
                      <>
                        {" · "}
                        {translate("Stems")} {o.stems}
                      </>
                    )}
                  </>
                )}
              </span>
            </button>
          );
        })}
        <button type="button" role="radio" aria-checked={chosen === SKIP} className="mv-radio" disabled={busy} onClick={() => onChoose(match.id, SKIP)}>
          <RadioMark on={chosen === SKIP} />
          <span>{translate("Skip this track")}</span>
        </button>
      </div>
    </div>
  );
}
