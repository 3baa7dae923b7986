-- Tracks are filed in lists; every existing track goes to 'stocks' and keeps its creation
-- time as the time it entered the catalogue.

CREATE TABLE lists (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  sort_order INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL DEFAULT (datetime('now'))
);

INSERT INTO lists (id, name, sort_order) VALUES ('inbox', 'Inbox', 0), ('stocks', 'Audio stocks', 1);

ALTER TABLE tracks ADD COLUMN list_id TEXT;
ALTER TABLE tracks ADD COLUMN added_at TEXT;

UPDATE tracks SET list_id = 'stocks' WHERE list_id IS NULL;
UPDATE tracks SET added_at = created_at WHERE added_at IS NULL;

CREATE INDEX idx_tracks_list ON tracks(list_id);
