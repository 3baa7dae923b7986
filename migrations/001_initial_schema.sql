-- The first catalogue: tracks, platforms, their statuses, tags, versions and former titles.

CREATE TABLE tracks (
  id TEXT PRIMARY KEY,
  catalog_number INTEGER,
  title TEXT NOT NULL,
  year INTEGER,
  bpm TEXT,
  genre TEXT,
  subgenre TEXT,
  mood TEXT,
  theme TEXT,
  description TEXT,
  isrc TEXT,
  iswc TEXT,
  upc TEXT,
  notes TEXT,
  duplicate_flag TEXT,
  extra_fields TEXT,
  created_at TEXT NOT NULL DEFAULT (datetime('now')),
  updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE TABLE platforms (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  sort_order INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE track_platform_status (
  id TEXT PRIMARY KEY,
  track_id TEXT NOT NULL REFERENCES tracks(id) ON DELETE CASCADE,
  platform_id TEXT NOT NULL REFERENCES platforms(id) ON DELETE CASCADE,
  status TEXT NOT NULL DEFAULT 'not_marked',
  name_on_platform TEXT,
  updated_at TEXT NOT NULL DEFAULT (datetime('now')),
  UNIQUE (track_id, platform_id)
);

CREATE TABLE tags (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL UNIQUE
);

CREATE TABLE track_tags (
  track_id TEXT NOT NULL REFERENCES tracks(id) ON DELETE CASCADE,
  tag_id TEXT NOT NULL REFERENCES tags(id) ON DELETE CASCADE,
  PRIMARY KEY (track_id, tag_id)
);

CREATE TABLE track_versions (
  id TEXT PRIMARY KEY,
  track_id TEXT NOT NULL REFERENCES tracks(id) ON DELETE CASCADE,
  label TEXT,
  duration TEXT,
  sort_order INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE track_title_history (
  id TEXT PRIMARY KEY,
  track_id TEXT NOT NULL REFERENCES tracks(id) ON DELETE CASCADE,
  platform_id TEXT REFERENCES platforms(id) ON DELETE SET NULL,
  old_title TEXT NOT NULL,
  changed_at TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE INDEX idx_tps_track ON track_platform_status(track_id);
CREATE INDEX idx_tps_platform ON track_platform_status(platform_id);
CREATE INDEX idx_track_tags_tag ON track_tags(tag_id);
