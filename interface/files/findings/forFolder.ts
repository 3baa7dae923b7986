// Findings of one folder the user points a track at, read with its parent in view: the
// projects and deliveries beside the folder belong to its song as much as those inside.

import {
  carriesName,
  isBackupName,
  isLibraryPath,
  meaningfulFolderName,
  normaliseName,
  parseMarketplaceName,
  projectTitle,
} from "../names";
import { ancestorPath, parentPath, samePath, stemName } from "../paths";
import { buildWithPrefixes } from "./build";
import type { FindingIndex, ScanFindings } from "./types";

export function findingsForFolder(index: FindingIndex, otherIndexes: readonly FindingIndex[]): ScanFindings {
  const parent = parentPath(index.root);
  const lifted = ancestorPath(index.root, 2) || parent;
  const besideProjects = otherIndexes.flatMap((o) =>
    o.projects.filter((p) => samePath(parentPath(p), parent) && !isBackupName(stemName(p))),
  );
  const projects = [...index.projects, ...besideProjects.filter((p) => !index.projects.some((q) => samePath(p, q)))];
  const scan = buildWithPrefixes([{ ...index, root: lifted, projects }]);
  const otherProjects = otherIndexes.flatMap((o) => o.projects.filter((p) => !isBackupName(stemName(p))));
  for (const finding of scan.findings) {
    const key = normaliseName(finding.title);
    const files = finding.files;
    const masters = files.masters ?? [];
    const held = (path: string) => masters.some((m) => samePath(m.path, path));
    for (const other of otherIndexes) {
      for (const archive of other.archives ?? []) {
        if (isLibraryPath(archive.path, other.root) || held(archive.path)) continue;
        const name = meaningfulFolderName(parentPath(archive.path), other.root);
        if (name === null || normaliseName(name) !== key || !carriesName(stemName(archive.path), key)) continue;
        masters.push({ path: archive.path, size: archive.size });
      }
      for (const file of other.audio) {
        if (!samePath(parentPath(file.path), parent) || held(file.path)) continue;
        const market = parseMarketplaceName(stemName(file.path));
        if (market && market.title === key) masters.push({ path: file.path, size: file.size });
      }
    }
    files.masters = masters;
    if (files.projectFile === null) {
      const own = otherProjects.filter((p) => normaliseName(projectTitle(stemName(p))) === key);
      if (own.length === 1) {
        files.projectFile = own[0];
        files.projectFolder ??= parentPath(own[0]);
      }
    }
  }
  return scan;
}
