// The dialog that offers a found update, shows its notes, runs the installation with a status
// line and a bar, and explains a failure with a way to try again. Any way of closing it puts
// this version off ("Later").

import { useEffect, useLayoutEffect, useRef, useState, type MouseEvent } from "react";
import { invoke } from "../../shell/host";
import { translate, translatePlural } from "../../shell/texts";
import { openUrl } from "../diagnostics";
import { downloadPageAddress, formatMegabytes, formatReleaseDate, parseReleaseNotes } from "./format";
import { installUpdate, type InstallEvent } from "./install";
import { setInstallRunning, type UpdateInfo } from "./schedule";
import "./updates.css";

export type UpdateDialogState =
  | { kind: "ask" }
  | { kind: "busy"; done: number; total: number | null; installing: boolean }
  | { kind: "failed"; stage: "backup" | "install"; tries: number };

export interface UpdateDialogProps {
  update: UpdateInfo;
  onClose(): void;
}

const SHOWN_POINTS = 5;
const MAX_UNFOLDED = 6;

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

function statusLine(s: { done: number; total: number | null; installing: boolean }): string {
  if (s.installing) return translate("Installing… tunewell will restart by itself.");
  if (s.done === 0) return translate("Backing up your catalog…");
  if (s.total !== null && s.total !== 0) {
    return translate("Downloading… {done} of {total}", { done: formatMegabytes(s.done), total: formatMegabytes(s.total) });
  }
  return translate("Downloading… {done}", { done: formatMegabytes(s.done) });
}

export function UpdateDialog({ update, onClose }: UpdateDialogProps) {
  const [state, setState] = useState<UpdateDialogState>({ kind: "ask" });
  const [current, setCurrent] = useState("");
  const [expanded, setExpanded] = useState(false);
  const failures = useRef(0);
  const stateRef = useRef(state);
  stateRef.current = state;
  const dialog = useRef<HTMLDivElement>(null);
  const busy = state.kind === "busy";

  useEffect(() => {
    let live = true;
    invoke<string>("plugin:app|version").then(
      (v) => live && typeof v === "string" && setCurrent(v),
      () => {},
    );
    dialog.current?.focus();
    return () => {
      live = false;
    };
  }, []);

  const later = () => {
    invoke("set_update_later", { version: update.version }).catch(() => {});
    onClose();
  };
  const laterRef = useRef(later);
  laterRef.current = later;

  // Escape is the dialog's alone while it is open, even while busy.
  useLayoutEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape") return;
      e.preventDefault();
      e.stopImmediatePropagation();
      if (stateRef.current.kind !== "busy") laterRef.current();
    };
    document.addEventListener("keydown", onKey, true);
    return () => document.removeEventListener("keydown", onKey, true);
  }, []);

  const run = () => {
    setState({ kind: "busy", done: 0, total: null, installing: false });
    const onEvent = (m: InstallEvent) => {
      setState((s) => {
        if (s.kind !== "busy") return s;
        if (m.kind === "progress") return { ...s, done: m.done, total: m.total };
        if (m.kind === "installing") return { ...s, installing: true };
        return s;
      });
    };
    installUpdate(onEvent).catch((e: unknown) => {
      const stage = errorText(e).startsWith("backup:") ? "backup" : "install";
      failures.current += 1;
      setState({ kind: "failed", stage, tries: failures.current });
    });
  };

  useEffect(() => {
    setInstallRunning(busy);
    return () => setInstallRunning(false);
  }, [busy]);

  const onScrim = (e: MouseEvent) => {
    if (e.target === e.currentTarget && !busy) later();
  };

  const title =
    state.kind === "failed"
      ? state.stage === "backup"
        ? translate("Update stopped")
        : translate("The update didn’t download")
      : translate("Version {version} is out", { version: update.version });

  return (
    <div className="confirm-scrim update-scrim" onMouseDown={onScrim}>
      <div
        ref={dialog}
        className="confirm-card update-dialog"
        role="dialog"
        aria-modal="true"
        aria-label={translate("Version {version} is out", { version: update.version })}
        tabIndex={-1}
      >
        <header className="confirm-head">
          <h2>{title}</h2>
        </header>
        <div className="confirm-body">
          {state.kind === "failed" ? (
            <FailureBox stage={state.stage} tries={state.tries} current={current} />
          ) : (
            <OfferBody update={update} current={current} expanded={expanded} onExpand={() => setExpanded(true)} />
          )}
          {state.kind === "busy" && (
            <>
              <p className="update-status" role="status" aria-live="polite">
                {statusLine(state)}
              </p>
              {!state.installing && state.total !== null && state.total !== 0 && (
                <div className="update-bar" aria-hidden="true">
                  <div
                    className="update-bar-fill"
                    style={{ width: `${Math.round(100 * Math.min(1, state.done / state.total))}%` }}
                  />
                </div>
              )}
            </>
          )}
        </div>
        <footer className="confirm-foot">
          {state.kind === "failed" ? (
            <>
              {state.stage === "backup" ? (
                <button type="button" className="btn-quiet" onClick={later}>
                  {translate("Later")}
                </button>
              ) : (
                <button type="button" className="btn-quiet" onClick={() => void openUrl(downloadPageAddress()).catch(() => {})}>
                  {translate("Go to the site")}
                </button>
              )}
              <button type="button" className="btn-accent" onClick={run}>
                {translate("Try again")}
              </button>
            </>
          ) : (
            <>
              <button type="button" className="btn-quiet" disabled={busy} onClick={later}>
                {translate("Later")}
              </button>
              <button type="button" className="btn-accent" disabled={busy} onClick={run}>
                {busy ? translate("Updating…") : translate("Update")}
              </button>
            </>
          )}
        </footer>
      </div>
    </div>
  );
}

function OfferBody({
  update,
  current,
  expanded,
  onExpand,
}: {
  update: UpdateInfo;
  current: string;
  expanded: boolean;
  onExpand(): void;
}) {
  const when = formatReleaseDate(update.date);
  const note = [
    when ? translate("Released {when}.", { when }) : "",
    current ? translate("You have {current}.", { current }) : "",
  ]
    .filter(Boolean)
    .join(" ");
  const { paragraphs, points } = parseReleaseNotes(update.notes);
  const folded = !expanded && points.length > MAX_UNFOLDED;
  const listed = folded ? points.slice(0, SHOWN_POINTS) : points;
  const n = points.length;
  return (
    <>
      {note && <p className="update-note">{note}</p>}
      {(paragraphs.length > 0 || points.length > 0) && (
        <div className={`update-notes${expanded ? " is-expanded" : ""}`}>
          {paragraphs.map((p, i) => (
            <p key={`p${i}`}>{p}</p>
          ))}
          {listed.length > 0 && (
            <ul>
              {listed.map((p, i) => (
                <li key={`l${i}`}>{p}</li>
              ))}
            </ul>
          )}
          {folded && (
            <button type="button" className="update-more" onClick={onExpand}>
              {translate("Show all {n} changes", { n, changes: translatePlural(n, "change", "changes") })}
            </button>
          )}
        </div>
      )}
    </>
  );
}

function FailureBox({ stage, tries, current }: { stage: "backup" | "install"; tries: number; current: string }) {
  const reassurance = current
    ? translate("Your catalog and tunewell {version} are as they were.", { version: current })
    : translate("Your catalog and tunewell on this computer are as they were.");
  const head =
    stage === "backup"
      ? translate("Your catalog couldn’t be backed up, so nothing was installed.")
      : translate("Nothing was installed.");
  const advice =
    stage === "backup"
      ? translate("Check there’s free space on the disk, then try again.")
      : translate("Check your internet connection and try again, or get the new version from the site.");
  return (
    <div className={`update-problem${stage === "backup" ? " is-data" : ""}`} role="alert">
      <p className="update-problem-head">{head}</p>
      <p>{`${reassurance} ${advice}`}</p>
      {tries > 1 && <p>{translate("Tried {n} times.", { n: tries })}</p>}
    </div>
  );
}
