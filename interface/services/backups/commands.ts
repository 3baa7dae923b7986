// Thin wrappers over the host's backup commands. Each answers the command's promise; a
// refusal rejects with the command's own sentence.

import { invoke } from "../../shell/host";

export type BackupPlace = "local" | "folder" | "file";

export interface BackupEntry {
  name: string;
  path: string;
  when: number;
  size: number;
  place: BackupPlace;
  device: string;
  intact: boolean;
}

export interface DataInfo {
  db_path: string;
  db_size: number;
  backups_dir: string;
  folder: string | null;
  folder_ok: boolean;
  last_backup: BackupEntry | null;
  count: number;
  launch_error: string | null;
  device: string;
}

export interface BackupAnswer {
  entry: BackupEntry;
  mirrored: boolean;
  mirror_error: string | null;
}

export const readDataInfo = () => invoke<DataInfo>("data_info");
export const listBackups = () => invoke<BackupEntry[]>("list_backups");
export const backupNow = (reason?: string) =>
  invoke<BackupAnswer>("backup_now", reason === undefined ? {} : { reason });
export const chooseBackupFolder = (path: string) => invoke<BackupAnswer>("set_backup_folder", { path });
export const stopBackupFolder = () => invoke<null>("clear_backup_folder");
export const exportDatabase = (dest: string) => invoke<null>("export_database", { dest });
// Answers the safety copy's path, or "" when no safety copy could be taken.
export const restoreBackup = (path: string) => invoke<string>("restore_backup", { path });
export const inspectCopy = (path: string) => invoke<BackupEntry>("inspect_copy", { path });
export const relaunchApp = () => invoke<null>("relaunch_app");
export const revealPath = (path: string) => invoke<null>("reveal_path", { path });

const CATALOG_FILTER = [{ name: "tunewell catalog", extensions: ["db"] }];

// The system's open dialog for a catalogue copy: the picked path, or null when cancelled.
export function pickBackupFile(title: string): Promise<string | null> {
  return invoke<string | null>("plugin:dialog|open", { title, filters: CATALOG_FILTER });
}

export function pickSaveFile(title: string, defaultPath: string): Promise<string | null> {
  return invoke<string | null>("plugin:dialog|save", { title, defaultPath, filters: CATALOG_FILTER });
}

export function pickFolder(title: string): Promise<string | null> {
  return invoke<string | null>("plugin:dialog|open", { title, directory: true });
}
