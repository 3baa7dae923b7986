// The Files zone of the track card: lengths for copying in fill mode, the tree once files are
// linked, else the lengths input and a target to drop or choose a folder. Also the zone's
// "File actions" menu and the "Has stems" check. Every change goes through the card's
// actions; the zone writes nothing itself.

import { useRef, type ReactNode, type RefObject } from "react";
import { CopyButton, FieldRow, copyText } from "../../catalogue/card";
import { useContextMenu, type MenuItem } from "../../catalogue/menus";
import { translate } from "../../shell/texts";
import type { CrumbPlace } from "../crumbs";
import { displayLabel, displayLabels, fileNameOf, orderByDurations } from "../player";
import { FilesTree, type LengthsEdit } from "./FilesTree";
import { hasLinkedFiles, lengthsCopyLine, lengthsEditable, type FileRow, type FilesTrack, type RemovalRequest } from "./model";

export interface StemsToggle {
  checked: boolean;
  onToggle(on: boolean): void;
}

export interface FilesZoneProps {
  label: string;
  detail: FilesTrack;
  versions: readonly FileRow[];
  offLoose: boolean;
  places: readonly CrumbPlace[];
  durationsText: string;
  onDurationsChange(text: string): void;
  onSaveDurations(): void;
  zoneRef?: RefObject<HTMLDivElement | null>;
  dragOver?: boolean;
  busy: boolean;
  onPickFolder?(): void;
  onFindMissing?(): void;
  onChooseProjectFile?(): void;
  onSetKind?(rowId: string, kind: "version" | "stem"): void;
  onRemoveMissing?(request: RemovalRequest): void;
  onToast(text: string): void;
  stems?: StemsToggle | null;
  fill?: boolean;
  onCopyRow?(value: string, label: string): void;
  onLinkAll?(): void;
  projects: readonly { projectFolder: string | null; projectFile: string | null }[];
  ask?: ReactNode;
  dropRef?: RefObject<HTMLButtonElement | null>;
}

export function LengthsInput({ edit, onToast }: { edit: LengthsEdit; onToast(text: string): void }) {
  return (
    <span className="fz-lengths">
      <input
        value={edit.text}
        placeholder={translate("Add lengths, e.g. 2:49…")}
        aria-label={translate("Lengths")}
        onChange={(e) => edit.change(e.target.value)}
        onBlur={edit.save}
        onKeyDown={(e) => {
          if (e.key === "Enter") e.currentTarget.blur();
        }}
      />
      <CopyButton value={edit.text} label={translate("lengths")} notice={onToast} variant="ghost" />
    </span>
  );
}

export function FilesZone(p: FilesZoneProps) {
  const t = p.detail;
  const lengths: LengthsEdit = { text: p.durationsText, change: p.onDurationsChange, save: p.onSaveDurations };
  const versionRows = p.versions.filter((r) => r.kind === "version");
  const ordered = orderByDurations(t.durations, versionRows);

  if (p.fill) {
    const text = (t.folderPath ? lengthsCopyLine(t.durations, p.versions) : p.durationsText).trim();
    const label = translate("Lengths");
    const copy = (value: string, name: string) => (p.onCopyRow ? p.onCopyRow(value, name) : void copyText(value, name, p.onToast));
    const withLength = ordered.filter((r) => r.duration && r.duration.trim() !== "");
    return (
      <div ref={p.zoneRef} className="fz-zone fz-fill">
        {text ? (
          <FieldRow label={label} copyValue={text} onCopy={() => copy(text, label)}>
            <span data-fill={text}>{text}</span>
          </FieldRow>
        ) : (
          <FieldRow label={label} noFill>
            <span className="fz-quiet">{translate("No lengths yet")}</span>
          </FieldRow>
        )}
        {withLength.length > 1 &&
          withLength.map((r) => {
            const name = displayLabel(r.label, r.file, t.title) || translate("Version");
            const value = r.duration!.trim();
            return (
              <FieldRow key={r.id} label={name} copyValue={value} onCopy={() => copy(value, name)}>
                <span data-fill={value}>{value}</span>
              </FieldRow>
            );
          })}
      </div>
    );
  }

  if (hasLinkedFiles(t)) {
    const labels = displayLabels(ordered, t.title);
    const copyLine = lengthsCopyLine(t.durations, p.versions);
    return (
      <div ref={p.zoneRef} className={`fz-zone${p.dragOver ? " is-drag-over" : ""}`}>
        <FilesTree
          detail={t}
          versions={p.versions}
          places={p.places}
          offLoose={p.offLoose}
          busy={p.busy}
          onPickFolder={p.onPickFolder}
          onChooseProjectFile={p.onChooseProjectFile}
          onSetKind={p.onSetKind}
          onRemoveMissing={p.onRemoveMissing}
          onFindMissing={p.onFindMissing}
          onToast={p.onToast}
          stems={p.stems}
          stemsCheck={p.stems ? <StemsCheckBox checked={p.stems.checked} onToggle={p.stems.onToggle} labelFirst /> : undefined}
          copyLine={copyLine}
          copyLengths={() => void copyText(copyLine, translate("lengths"), p.onToast)}
          shown={ordered}
          labels={labels}
          projects={p.projects}
          ask={p.ask}
          lengths={lengthsEditable(t, p.versions) ? lengths : null}
          lengthsInput={(edit) => <LengthsInput edit={edit} onToast={p.onToast} />}
        />
      </div>
    );
  }

  return (
    <div ref={p.zoneRef} className={`fz-zone${p.dragOver ? " is-drag-over" : ""}`}>
      {p.ask}
      <FieldRow label={p.label} align="start" noFill>
        <LengthsInput edit={lengths} onToast={p.onToast} />
        <button ref={p.dropRef} type="button" className="fz-drop" disabled={p.busy} onClick={p.onPickFolder}>
          {p.busy ? (
            translate("Reading…")
          ) : (
            <>
              <span className="fz-drop-head">{translate("Drop a folder")}</span>
              <span className="fz-drop-sub">{translate("or click to choose")}</span>
            </>
          )}
        </button>
        {p.onLinkAll && (
          <button type="button" className="fz-link-all" onClick={p.onLinkAll}>
            {translate("Link all tracks at once…")}
          </button>
        )}
      </FieldRow>
    </div>
  );
}

function StemsCheckBox({ checked, onToggle, labelFirst }: { checked: boolean; onToggle(on: boolean): void; labelFirst?: boolean }) {
  const text = translate("Has stems");
  return (
    <label className="fz-stems-check">
      {labelFirst && <span>{text}</span>}
      <input type="checkbox" checked={checked} onChange={(e) => onToggle(e.target.checked)} />
      {!labelFirst && <span>{text}</span>}
    </label>
  );
}

export function StemsCheck(p: { label: string; detail: FilesTrack; versions: readonly FileRow[]; checked: boolean; onToggle(on: boolean): void; inTree: boolean; fill?: boolean }) {
  if (hasLinkedFiles(p.detail)) {
    if (p.inTree && !p.fill) return null;
    return (
      <div className="fz-stems-quiet">
        <StemsCheckBox checked={p.checked} onToggle={p.onToggle} />
      </div>
    );
  }
  return (
    <FieldRow label={p.label} noFill>
      <StemsCheckBox checked={p.checked} onToggle={p.onToggle} />
    </FieldRow>
  );
}

export interface FileActionsButtonProps {
  off: boolean;
  busy: boolean;
  canRescan: boolean;
  title: string;
  versions: readonly FileRow[];
  lengths: string;
  onCopyLengths(): void;
  onRescan(): void;
  onPickFolder(): void;
  onChooseProjectFile(): void;
  onSetKind(rowId: string, kind: "version" | "stem"): void;
  onDetach(): void;
  buttonRef?: RefObject<HTMLButtonElement | null>;
}

const REOPEN_GUARD_MS = 40;

export function FileActionsButton(p: FileActionsButtonProps) {
  const openMenu = useContextMenu();
  const own = useRef<HTMLButtonElement>(null);
  const button = p.buttonRef ?? own;
  const closedAt = useRef(-Infinity);
  const pressed = useRef(false);

  const items = (): MenuItem[] => {
    const versions = p.versions.filter((r) => r.kind === "version" && r.path);
    const stems = p.versions.filter((r) => r.kind === "stem" && r.path);
    const rescanNote = p.off ? translate("Connect the drive first.") : !p.canRescan ? translate("Nothing to rescan: no versions folder.") : undefined;
    return [
      { id: "copy", label: translate("Copy lengths"), disabled: !p.lengths, note: p.lengths ? undefined : translate("No lengths yet."), onSelect: p.onCopyLengths },
      "sep",
      { id: "rescan", label: p.busy ? translate("Reading the folder…") : translate("Rescan the folders"), disabled: p.off || p.busy || !p.canRescan, note: rescanNote, onSelect: p.onRescan },
      { id: "project", label: translate("Choose project file…"), disabled: p.busy, onSelect: p.onChooseProjectFile },
      { id: "folder", label: translate("Choose versions folder…"), disabled: p.busy, onSelect: p.onPickFolder },
      "sep",
      {
        id: "tostems",
        label: translate("Move to stems"),
        disabled: versions.length === 0,
        note: versions.length === 0 ? translate("No versions to move.") : undefined,
        items: versions.map((r) => {
          const label = displayLabel(r.label, r.file, p.title) || r.file || translate("File");
          const file = r.file ?? fileNameOf(r.path!);
          return { id: r.id, label, sub: label.includes(file) ? undefined : file, onSelect: () => p.onSetKind(r.id, "stem") };
        }),
      },
      {
        id: "toversions",
        label: translate("Move to versions"),
        disabled: stems.length === 0,
        note: stems.length === 0 ? translate("No stems to move.") : undefined,
        items: stems.map((r) => ({ id: r.id, label: r.file || r.label || translate("File"), onSelect: () => p.onSetKind(r.id, "version") })),
      },
      "sep",
      { id: "detach", label: translate("Detach files"), danger: true, disabled: p.busy, onSelect: p.onDetach },
    ];
  };

  return (
    <button
      ref={button}
      type="button"
      className="fz-actions"
      aria-label={translate("File actions")}
      title={translate("File actions")}
      onPointerDown={() => {
        pressed.current = true;
      }}
      onClick={() => {
        const fromPress = pressed.current;
        pressed.current = false;
        if (fromPress && performance.now() - closedAt.current < REOPEN_GUARD_MS) return;
        const r = button.current?.getBoundingClientRect();
        if (!r) return;
        openMenu(
          { clientX: r.right, clientY: r.bottom + 4 },
          {
            items: items(),
            alignEnd: true,
            onClose: () => {
              closedAt.current = performance.now();
            },
          },
        );
      }}
    >
      ⋯
    </button>
  );
}
