-- Track files: music folders, folders set aside, a track's project and stems, and the kind
-- of each audio file.

CREATE TABLE places (
  id TEXT PRIMARY KEY,
  path TEXT NOT NULL,
  volume_uuid TEXT,
  volume_name TEXT,
  volume_root TEXT,
  added_at TEXT NOT NULL DEFAULT (datetime('now')),
  sort_order INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE folder_inbox (
  path TEXT PRIMARY KEY,
  hidden_at TEXT NOT NULL DEFAULT (datetime('now'))
);

ALTER TABLE tracks ADD COLUMN project_folder TEXT;
ALTER TABLE tracks ADD COLUMN project_file TEXT;
ALTER TABLE tracks ADD COLUMN project_file_manual INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tracks ADD COLUMN stems_folder TEXT;
ALTER TABLE tracks ADD COLUMN files_state TEXT;

ALTER TABLE track_versions ADD COLUMN kind TEXT NOT NULL DEFAULT 'version';
ALTER TABLE track_versions ADD COLUMN kind_manual INTEGER NOT NULL DEFAULT 0;
ALTER TABLE track_versions ADD COLUMN path TEXT;
ALTER TABLE track_versions ADD COLUMN size INTEGER;

CREATE INDEX IF NOT EXISTS idx_track_versions_track ON track_versions(track_id);
