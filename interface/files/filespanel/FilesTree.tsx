// The tree of a track with linked files: its home folder, the warnings about what is
// missing, the track's question, the "In place" line, the project and the groups.

import { useState, type ReactNode } from "react";
import { useContextMenu } from "../../catalogue/menus";
import { countText, joinList, translate, translatePlural } from "../../shell/texts";
import { driveName, FittedPath, folderDisplayName, openWithToast, pathCrumbs, type CrumbPlace } from "../crumbs";
import { baseName, isUnder, parentPath, samePath } from "../paths";
import { driveRoot, fileNameOf, playableStems, playableVersions } from "../player";
import {
  checkPath,
  filesAway,
  filesTreeModel,
  groupLabels,
  inPlaceText,
  kindWord,
  missingGroups,
  presencePaths,
  presenceView,
  presentGroups,
  removalRequest,
  type FileRow as Row,
  type FilesTrack,
  type MissingGroup,
  type MissingKind,
  type RemovalRequest,
} from "./model";
import { useFilePresence } from "./presence";
import { EmptyGroup, FileRow, GroupLine, ProjectLine } from "./rows";

export interface LengthsEdit {
  text: string;
  change(text: string): void;
  save(): void;
}

export interface FilesTreeProps {
  detail: FilesTrack;
  versions: readonly Row[];
  places: readonly CrumbPlace[];
  offLoose: boolean;
  busy: boolean;
  onPickFolder?(): void;
  onChooseProjectFile?(): void;
  onSetKind?(rowId: string, kind: "version" | "stem"): void;
  onRemoveMissing?(request: RemovalRequest): void;
  onFindMissing?(): void;
  onToast(text: string): void;
  stems?: { checked: boolean; onToggle(on: boolean): void } | null;
  copyLine: string;
  shown: readonly Row[];
  labels: ReadonlyMap<string, string>;
  projects: readonly { projectFolder: string | null; projectFile: string | null }[];
  ask?: ReactNode;
  lengths?: LengthsEdit | null;
  lengthsInput?(edit: LengthsEdit): ReactNode;
  stemsCheck?: ReactNode;
  copyLengths?(): void;
}

// "the project and stems", first letter upper-cased.
function whatPhrase(kinds: readonly MissingKind[]): string {
  const said = joinList(kinds.map(kindWord));
  const text = translate("the {said}", { said });
  return text.charAt(0).toUpperCase() + text.slice(1);
}

export function FilesTree(p: FilesTreeProps) {
  const t = p.detail;
  const model = filesTreeModel(t, p.versions);
  const { paths, roots } = presencePaths(model);
  const away = filesAway(t);
  const result = useFilePresence(paths, roots, away);
  const v = presenceView(result, t);
  const missing = missingGroups(model, v);
  const present = presentGroups(model, missing, p.shown.length);
  const [projectOpen, setProjectOpen] = useState(true);
  const [stemsOpen, setStemsOpen] = useState(false);
  const [mastersOpen, setMastersOpen] = useState(false);
  const openMenu = useContextMenu();
  const find = p.onFindMissing ?? p.onPickFolder;
  const top = model.top;

  // The top line's role.
  let role = translate("Track folder");
  if (top) {
    const sharing = p.projects.filter((x) => (x.projectFolder && samePath(x.projectFolder, top)) || (x.projectFile && samePath(parentPath(x.projectFile), top))).length;
    // A folder holding the projects of several tracks says how many.
    if (sharing > 1) role = translatePlural(sharing, "Project folder, {c} track", "Project folder, {c} tracks", { c: sharing });
    else if (t.projectFolder && samePath(t.projectFolder, top) && t.projectFile && isUnder(t.projectFile, top)) role = translate("Project folder");
    else if (t.folderPath && samePath(t.folderPath, top)) role = translate("Versions folder");
  }

  // Warnings.
  const warnings: ReactNode[] = [];
  for (const g of missing) {
    if (v.driveOut(g.path)) continue;
    const label = translate(groupLabels[g.kind]);
    warnings.push(
      <div key={`gone-${g.kind}`} className="fz-warning" title={pathCrumbs(g.path, p.places)}>
        <span className="fz-warning-head">
          {label} {g.kind === "project" ? translate("missing") : translate("{n} missing", { n: g.count })}
        </span>
        <span className="fz-warning-caption">{translate("Not in the old place anymore.")}</span>
        {find && (
          <button type="button" disabled={p.busy} aria-label={translate("Find {name}", { name: label.toLowerCase() })} onClick={find}>
            {translate("Find")}
          </button>
        )}
        {p.onRemoveMissing && (
          <button type="button" disabled={p.busy} aria-label={translate("Remove {name} from this track", { name: label })}
            onClick={() => p.onRemoveMissing?.(removalRequest(g, model, t, missing))}>
            {translate("Remove")}
          </button>
        )}
      </div>,
    );
  }
  const cloudKinds: MissingKind[] = [];
  if (model.project && v.isCloud(model.project.file)) cloudKinds.push("project");
  if (v.isCloud(checkPath(model.versions))) cloudKinds.push("versions");
  if (model.stems.files.length > 0 && v.isCloud(checkPath(model.stems))) cloudKinds.push("stems");
  if ((model.masters?.files ?? []).some((r) => v.isCloud(r.path))) cloudKinds.push("masters");
  if (cloudKinds.length > 0) {
    const what = whatPhrase(cloudKinds);
    warnings.push(
      <div key="cloud" className="fz-warning">
        <span className="fz-warning-head">{translate("In iCloud.")}</span>
        <span className="fz-warning-caption">
          {cloudKinds.length === 1 && cloudKinds[0] === "project"
            ? translate("{what} is not downloaded to this computer.", { what })
            : translate("{what} are not downloaded to this computer.", { what })}
        </span>
      </div>,
    );
  }
  const byDrive = new Map<string, MissingGroup[]>();
  for (const g of missing) {
    if (!v.driveOut(g.path)) continue;
    const root = driveRoot(g.path) ?? "";
    byDrive.set(root, [...(byDrive.get(root) ?? []), g]);
  }
  for (const [root, groups] of byDrive) {
    const what = translate("the {said}", { said: joinList(groups.map((g) => kindWord(g.kind))) });
    const name = driveName(groups[0].path, p.places);
    const findable = t.filesState === "moved" || p.offLoose;
    const caption = findable
      ? name
        ? translate("Connect “{name}”, or find where {what} are now.", { name, what })
        : translate("Connect the drive, or find where {what} are now.", { what })
      : name
        ? translate("Connect “{name}” to see {what}.", { name, what })
        : translate("Connect the drive to see {what}.", { what });
    warnings.push(
      <div key={`drive-${root}`} className="fz-warning">
        <span className="fz-warning-head">{translate("Drive not connected.")}</span>
        <span className="fz-warning-caption">{caption}</span>
        {findable && find && (
          <button type="button" disabled={p.busy} aria-label={translate("Find {what}", { what })} onClick={find}>
            {translate("Find")}
          </button>
        )}
      </div>,
    );
  }

  const inPlace = inPlaceText(present, missing);
  const dim = (path: string | null | undefined) => v.isGone(path) || v.driveOut(path);

  // The groups.
  const groups: ReactNode[] = [];
  const versionsMissing = missing.some((g) => g.kind === "versions");
  if (present.versions && model.versions) {
    const items = playableVersions(p.shown, p.labels);
    const duplicates = p.versions.filter((r) => r.kind === "duplicate" && r.path).length;
    groups.push(
      <div key="versions" className="fz-group">
        <GroupLine label="Versions" count={p.busy ? translate("Reading…") : p.shown.length} away={model.versions.away} top={top} places={p.places}
          folder={model.versions.folder} onToast={p.onToast}
          extra={p.copyLine && p.copyLengths ? (
            <button type="button" className="fz-copy" onClick={() => p.copyLengths?.()}>{translate("Copy lengths")}</button>
          ) : undefined} />
        {p.shown.map((r) => {
          const label = p.labels.get(r.id) || "—";
          const index = items.findIndex((i) => i.id === r.id);
          return (
            <FileRow key={r.id} label={label} path={r.path} length={r.duration} trackId={t.id} title={t.title} items={items} index={Math.max(0, index)}
              onToast={p.onToast} dimmed={dim(r.path)}
              menu={p.onSetKind ? { title: r.file ?? fileNameOf(r.path ?? ""), items: [{ id: "stem", label: translate("Move to stems"), onSelect: () => p.onSetKind?.(r.id, "stem") }] } : undefined} />
          );
        })}
        {duplicates > 0 && (
          <p className="fz-note">{translate("{copies}, kept out of the versions.", { copies: countText(duplicates, "Finder copy", "Finder copies") })}</p>
        )}
      </div>,
    );
  } else if (!versionsMissing) {
    groups.push(
      <EmptyGroup key="versions" label="Versions" busy={p.busy} name={translate("No versions found. Choose versions folder…")} title={translate("Choose folder…")}
        onClick={p.onPickFolder}>
        {p.lengths && p.lengthsInput?.(p.lengths)}
      </EmptyGroup>,
    );
  }
  const stems = model.stems;
  if (stems.files.length === 0) {
    groups.push(
      <EmptyGroup key="stems" label="Stems" busy={p.busy} name={translate("No stems found. Choose folder…")} title={translate("Choose folder…")}
        onClick={p.onPickFolder} end={p.stems ? p.stemsCheck : undefined} />,
    );
  } else if (present.stems) {
    const items = playableStems(stems.files);
    const toggle = stems.archive ? null : (
      <button type="button" className="fz-fold" aria-expanded={stemsOpen} aria-label={translate("Show {name}", { name: translate("Stems").toLowerCase() })}
        onClick={() => setStemsOpen((o) => !o)}>{stemsOpen ? "▾" : "▸"}</button>
    );
    groups.push(
      <div key="stems" className="fz-group">
        <GroupLine label="Stems" count={stems.archive ? undefined : stems.files.length}
          caption={stems.archive ? translate("In {name}", { name: stems.archive }) : undefined} away={stems.away} top={top} places={p.places}
          folder={stems.folder} archive={!!stems.archive} onToast={p.onToast} mark={translate("All stems in place")} toggle={toggle}
          onContextMenu={p.onSetKind ? (e) => {
            e.preventDefault();
            openMenu(e, {
              title: translate("Stems"),
              items: [{ id: "versions", label: translate("Move to versions"),
                items: stems.files.map((r) => ({ id: r.id, label: r.file ?? fileNameOf(r.path ?? ""), onSelect: () => p.onSetKind?.(r.id, "version") })) }],
            });
          } : undefined} />
        {(stems.archive || stemsOpen) && stems.files.map((r) => {
          const index = items.findIndex((i) => i.id === r.id);
          return (
            <FileRow key={r.id} label={r.file || baseName(r.path ?? "")} path={r.path} length={r.duration} trackId={t.id} title={t.title}
              items={items} index={Math.max(0, index)} onToast={p.onToast} dimmed={dim(r.path)} />
          );
        })}
      </div>,
    );
  }
  const masters = model.masters;
  if (masters && present.masters) {
    const gone = masters.files.filter((r) => v.isGone(r.path)).length;
    const sub = new Map<string, Row[]>();
    for (const r of masters.files) {
      const folder = masters.folder ?? parentPath(r.path!);
      const rest = r.path!.slice(folder.length).replace(/^[\\/]+/, "");
      const parts = rest.split(/[\\/]/);
      const head = parts.length > 1 ? parts[0] : folderDisplayName(folder);
      sub.set(head, [...(sub.get(head) ?? []), r]);
    }
    groups.push(
      <div key="masters" className="fz-group">
        <GroupLine label="Upload masters" count={masters.files.length} caption={gone > 0 ? translate("{n} missing", { n: gone }) : undefined}
          mark={gone > 0 ? undefined : translate("All upload masters in place")} away={masters.away} top={top} places={p.places} folder={masters.folder}
          onToast={p.onToast}
          toggle={<button type="button" className="fz-fold" aria-expanded={mastersOpen} aria-label={translate("Show {name}", { name: translate("Upload masters").toLowerCase() })}
            onClick={() => setMastersOpen((o) => !o)}>{mastersOpen ? "▾" : "▸"}</button>} />
        {mastersOpen && [...sub].map(([head, rows]) => (
          <div key={head} className="fz-subgroup">
            <div className="fz-subhead">{head}</div>
            {rows.map((r) => {
              const item = { id: r.id, path: r.path!, label: fileNameOf(r.path!), secs: null, kind: "version" as const };
              return (
                <FileRow key={r.id} label={fileNameOf(r.path!)} path={r.path} length={r.duration} trackId={t.id} title={t.title} items={[item]} index={0}
                  onToast={p.onToast} dimmed={dim(r.path)} middle />
              );
            })}
          </div>
        ))}
      </div>,
    );
  }

  const projectPresent = present.project && model.project;
  const emptyProject = !model.project ? (
    <EmptyGroup key="project" label="Project" busy={p.busy} name={translate("No project file found. Choose project file…")} title={translate("Choose project file…")}
      onClick={p.onChooseProjectFile} />
  ) : null;

  return (
    <div className="fz-tree">
      {top && (
        <button type="button" className={`fz-top${dim(top) ? " is-dimmed" : ""}`} title={translate("Show in File Explorer")}
          aria-label={translate("Show {name} in File Explorer", { name: baseName(top) })} onClick={() => void openWithToast(top, p.onToast)}>
          <span className="fz-top-name">{folderDisplayName(top)}</span>
          <span className="fz-top-role">{role}</span>
          <FittedPath path={parentPath(top)} places={p.places} keepDrive className="fz-top-path" />
        </button>
      )}
      {warnings.length > 0 && <div className="fz-warnings" role="status">{warnings}</div>}
      {p.ask}
      {inPlace && (
        <div className="fz-inplace">
          <span className="fz-inplace-label">{translate("In place")}</span> <span>{inPlace}</span>
        </div>
      )}
      {projectPresent ? (
        <div className="fz-project-tree">
          <ProjectLine file={model.project!.file} daw={model.project!.daw} top={top} places={p.places} dimmed={dim(model.project!.file)} onToast={p.onToast}
            onChooseProjectFile={p.onChooseProjectFile}
            toggle={groups.length > 0 ? (
              <button type="button" className="fz-fold" aria-expanded={projectOpen} aria-label={translate("Show what the project gives")}
                onClick={() => setProjectOpen((o) => !o)}>{projectOpen ? "▾" : "▸"}</button>
            ) : undefined} />
          {projectOpen && <div className="fz-under-project">{groups}</div>}
        </div>
      ) : (
        <>
          {emptyProject}
          {groups}
        </>
      )}
    </div>
  );
}

