// The Files zone's lines: a file row that plays (with its scrubber while it is the player's),
// a group line, an empty group line and the project line.

import { useEffect, useLayoutEffect, useRef, useState, useSyncExternalStore, type ReactNode } from "react";
import { useContextMenu, type MenuSpec } from "../../catalogue/menus";
import { invoke } from "../../shell/host";
import { formatBytes, translate } from "../../shell/texts";
import { FittedPath, openLabel, openWithToast, shortAppNames, type CrumbPlace } from "../crumbs";
import { readAudioFacts } from "../disk";
import { normaliseName } from "../names";
import { baseName, isUnder, parentPath } from "../paths";
import { fileNameOf, formatClock, formatSpokenLength, player, seekKeys, type PlayerItem } from "../player";
import { fitMiddle, isArchivePath } from "./model";

export function usePlayerState() {
  return useSyncExternalStore(player.subscribe, player.get);
}

export function FolderIcon({ archive }: { archive?: boolean }) {
  return (
    <svg className="fz-icon" width="14" height="14" viewBox="0 0 16 16" aria-hidden="true">
      {archive ? (
        <path d="M3 1.5h7l3 3v10H3z M7 3h1v1H7z M8 4h1v1H8z M7 5h1v1H7z M8 6h1v1H8z M7 8h2v3H7z" fill="none" stroke="currentColor" />
      ) : (
        <path d="M1.5 3.5h5l1.5 1.5h6.5v8.5h-13z" fill="none" stroke="currentColor" />
      )}
    </svg>
  );
}

function DocumentIcon() {
  return (
    <svg className="fz-icon" width="14" height="14" viewBox="0 0 16 16" aria-hidden="true">
      <path d="M3.5 1.5h6l3 3v10h-9z M9.5 1.5v3h3" fill="none" stroke="currentColor" />
    </svg>
  );
}

// A slider over the playing row: previews the time under the pointer, seeks on release.
export function Scrubber(p: { name: string; secs: number | null; onPreview(t: number | null): void }) {
  const s = usePlayerState();
  const length = s.duration > 0 ? s.duration : (p.secs ?? 0);
  const bar = useRef<HTMLDivElement>(null);
  const dragging = useRef(false);
  const at = (clientX: number) => {
    const r = bar.current?.getBoundingClientRect();
    if (!r || r.width <= 0 || length <= 0) return 0;
    return Math.min(1, Math.max(0, (clientX - r.left) / r.width)) * length;
  };
  const fraction = length > 0 ? Math.min(1, s.position / length) : 0;
  const valueText = length > 0
    ? translate("{position} of {total}", { position: formatSpokenLength(s.position), total: formatSpokenLength(length) })
    : formatSpokenLength(s.position);
  return (
    <div
      ref={bar}
      className="fz-scrubber"
      role="slider"
      tabIndex={0}
      aria-label={translate("Seek in {name}", { name: p.name })}
      aria-valuemin={0}
      aria-valuemax={Math.round(length)}
      aria-valuenow={Math.round(s.position)}
      aria-valuetext={valueText}
      onKeyDown={(e) => {
        if (seekKeys(e.key, length)) e.preventDefault();
      }}
      onPointerMove={(e) => p.onPreview(at(e.clientX))}
      onPointerLeave={() => !dragging.current && p.onPreview(null)}
      onPointerDown={(e) => {
        if (e.button !== 0) return;
        dragging.current = true;
        e.currentTarget.setPointerCapture?.(e.pointerId);
      }}
      onPointerUp={(e) => {
        const inside = (() => {
          const r = bar.current?.getBoundingClientRect();
          return !!r && e.clientX >= r.left && e.clientX <= r.right && e.clientY >= r.top - 8 && e.clientY <= r.bottom + 8;
        })();
        if (dragging.current && inside && length > 0) player.seek(at(e.clientX));
        dragging.current = false;
        p.onPreview(null);
      }}
    >
      <div className="fz-scrubber-fill" style={{ width: `${fraction * 100}%` }} />
    </div>
  );
}

export interface FileRowProps {
  label: string;
  path: string | null;
  length: string | null;
  dimmed?: boolean;
  // The list this row plays from and its place in it; none for a row that only shows.
  trackId: string;
  title: string;
  items: readonly PlayerItem[] | null;
  index: number;
  onToast(text: string): void;
  menu?: MenuSpec;
  middle?: boolean;
}

export function FileRow(p: FileRowProps) {
  const s = usePlayerState();
  const openMenu = useContextMenu();
  const [preview, setPreview] = useState<number | null>(null);
  const file = p.path ? fileNameOf(p.path) : "";
  const archive = isArchivePath(p.path);
  const mine = !!p.path && s.items[s.index]?.path === p.path;
  const playing = mine && s.playing;
  const lengthText = p.length && p.length.trim() !== "" ? p.length : "—";
  const name = p.middle ? <MiddleName text={p.label} /> : p.label;

  if (!p.path) {
    return (
      <div className="fz-row fz-row-still">
        <span className="fz-row-label">{p.label}</span>
        <span className="fz-row-len">{lengthText}</span>
      </div>
    );
  }
  const click = () => {
    if (p.dimmed) return;
    if (archive) void openWithToast(parentPath(p.path!), p.onToast);
    else if (p.items && p.items.length > 0) player.playItem(p.trackId, p.title, p.items, p.index);
  };
  const spoken = archive
    ? translate("Show in File Explorer: {name}", { name: file })
    : translate("Play {name}", { name: p.label }) + (file && file !== p.label ? `, ${file}` : "");
  const secs = mine ? s.items[s.index]?.secs ?? null : null;
  return (
    <div className={`fz-row-wrap${p.dimmed ? " is-dimmed" : ""}${mine ? " is-current" : ""}`}>
      <button
        type="button"
        className="fz-row"
        aria-label={spoken}
        aria-pressed={archive ? undefined : playing}
        aria-disabled={p.dimmed || undefined}
        onClick={click}
        onContextMenu={
          p.menu
            ? (e) => {
                e.preventDefault();
                openMenu(e, p.menu!);
              }
            : undefined
        }
      >
        {archive ? <FolderIcon archive /> : <span className="fz-play" aria-hidden="true">{playing ? "❚❚" : "▶"}</span>}
        <span className="fz-row-label">{name}</span>
        {!p.middle && file && file !== p.label && <span className="fz-row-file">{file}</span>}
        <span className="fz-row-len">
          {lengthText}
          {preview !== null && <span className="fz-row-preview">{formatClock(preview)}</span>}
        </span>
      </button>
      {mine && !archive &&
        (p.dimmed ? (
          <div className="fz-progress" style={{ width: `${Math.min(1, s.duration > 0 ? s.position / s.duration : 0) * 100}%` }} />
        ) : (
          <Scrubber name={p.label} secs={secs} onPreview={setPreview} />
        ))}
    </div>
  );
}

// A name cut in the middle so that it fits its box; measured again on every resize.
function MiddleName({ text }: { text: string }) {
  const box = useRef<HTMLSpanElement>(null);
  const [shown, setShown] = useState(text);
  useLayoutEffect(() => {
    const el = box.current;
    if (!el) return;
    const measure = () => {
      const width = el.clientWidth;
      if (width <= 0) return setShown(text);
      const fits = (t: string) => {
        el.textContent = t;
        return el.scrollWidth <= width;
      };
      const best = fitMiddle(text, fits);
      el.textContent = best;
      setShown(best);
    };
    measure();
    if (typeof ResizeObserver === "undefined") return;
    const watch = new ResizeObserver(measure);
    watch.observe(el);
    return () => watch.disconnect();
  }, [text]);
  return (
    <span ref={box} className="fz-middle" title={text}>
      {shown}
    </span>
  );
}

export function GroupLine(p: {
  label: string;
  count?: ReactNode;
  caption?: ReactNode;
  away: string | null;
  top: string | null;
  places: readonly CrumbPlace[];
  mark?: ReactNode;
  folder: string | null;
  archive?: boolean;
  onToast(text: string): void;
  onContextMenu?(e: React.MouseEvent): void;
  toggle?: ReactNode;
  // Controls of the line beside its button (a button holds no other button).
  extra?: ReactNode;
}) {
  const body = (
    <>
      <FolderIcon archive={p.archive} />
      <span className="fz-group-label">{translate(p.label)}</span>
      {p.count !== undefined && p.count !== null && <span className="fz-group-count">{p.count}</span>}
      {p.caption && <span className="fz-group-caption">{p.caption}</span>}
      {p.away && <FittedPath path={p.away} from={p.top} places={p.places} className="fz-away" />}
      {p.mark && <span className="fz-group-mark">{p.mark}</span>}
    </>
  );
  return (
    <div className="fz-group-line" onContextMenu={p.onContextMenu}>
      {p.folder && !p.archive ? (
        <button
          type="button"
          className="fz-group-open"
          title={translate("Show in File Explorer")}
          aria-label={translate("Show {name} in File Explorer", { name: translate(p.label).toLowerCase() })}
          onClick={() => void openWithToast(p.folder!, p.onToast)}
        >
          {body}
        </button>
      ) : (
        <span className="fz-group-open">{body}</span>
      )}
      {p.extra}
      {p.toggle}
    </div>
  );
}

export function EmptyGroup(p: { label: string; busy: boolean; name: string; title: string; onClick?(): void; end?: ReactNode; children?: ReactNode }) {
  return (
    <div className="fz-group fz-group-empty">
      <div className="fz-group-line">
        <button type="button" className="fz-group-open fz-empty" aria-label={p.name} title={p.title} disabled={p.busy || !p.onClick} onClick={p.onClick}>
          <FolderIcon />
          <span className="fz-group-label">{translate(p.label)}</span>
          <span className="fz-group-caption">{p.busy ? translate("Reading…") : translate("None found")}</span>
        </button>
        {p.end}
      </div>
      {p.children}
    </div>
  );
}

// Answers of `file_icons` and project sizes, kept for the life of the page.
const icons = new Map<string, Promise<string | null>>();
const sizes = new Map<string, Promise<number | null>>();

function fileIcon(path: string): Promise<string | null> {
  let answer = icons.get(path);
  if (!answer) {
    answer = invoke<unknown>("file_icons", { path }).then(
      (r) => {
        const file = r && typeof r === "object" ? (r as { file?: unknown }).file : null;
        return typeof file === "string" && file.startsWith("data:image/") ? file : null;
      },
      () => null,
    );
    icons.set(path, answer);
  }
  return answer;
}

function projectSize(path: string): Promise<number | null> {
  if (/\.logicx$/i.test(path)) return Promise.resolve(null);
  let answer = sizes.get(path);
  if (!answer) {
    answer = readAudioFacts([path]).then(
      (r) => (Array.isArray(r) && r[0] && typeof r[0].size === "number" && r[0].size > 0 ? r[0].size : null),
      () => null,
    );
    sizes.set(path, answer);
  }
  return answer;
}

export function ProjectLine(p: {
  file: string;
  daw: string;
  top: string | null;
  places: readonly CrumbPlace[];
  dimmed: boolean;
  onToast(text: string): void;
  onChooseProjectFile?(): void;
  toggle?: ReactNode;
}) {
  const openMenu = useContextMenu();
  const [icon, setIcon] = useState<string | null>(null);
  const [size, setSize] = useState<number | null>(null);
  useEffect(() => {
    let live = true;
    setIcon(null);
    setSize(null);
    void fileIcon(p.file).then((i) => live && setIcon(i));
    void projectSize(p.file).then((s) => live && setSize(s));
    return () => {
      live = false;
    };
  }, [p.file]);
  const known = p.daw !== "Project" && p.daw !== "DAW project";
  const whole = baseName(p.file);
  const dot = whole.lastIndexOf(".");
  const name = known && dot > 0 ? whole.slice(0, dot) : whole;
  const kind = known ? translate("{app} project", { app: shortAppNames(p.daw) }) : translate("Project file");
  const kindLine = `${kind}${size !== null ? `, ${formatBytes(size)}` : ""}`;
  const folder = parentPath(p.file);
  const away = !!p.top && !isUnder(folder, p.top);
  const sameAsTop = !away && !!p.top && normaliseName(name) === normaliseName(baseName(p.top));
  return (
    <div className={`fz-project-line${p.dimmed ? " is-dimmed" : ""}`}>
      <button
        type="button"
        className="fz-project"
        title={openLabel(p.daw)}
        aria-label={known ? translate("Open {name} in {app}", { name, app: shortAppNames(p.daw) }) : translate("Open {name}", { name })}
        onClick={() => !p.dimmed && void openWithToast(p.file, p.onToast)}
        onContextMenu={(e) => {
          e.preventDefault();
          openMenu(e, {
            title: name,
            items: [{ id: "choose", label: translate("Choose another project file…"), disabled: !p.onChooseProjectFile, onSelect: p.onChooseProjectFile }],
          });
        }}
      >
        {icon ? <img className="fz-icon" src={icon} alt="" width={14} height={14} /> : <DocumentIcon />}
        {sameAsTop ? (
          <span className="fz-project-kind">{kindLine}</span>
        ) : (
          <>
            <span className="fz-project-name">{name}</span>
            <span className="fz-project-kind">{kindLine}</span>
            {away && <FittedPath path={folder} from={p.top} places={p.places} className="fz-away" />}
          </>
        )}
      </button>
      {p.toggle}
    </div>
  );
}
