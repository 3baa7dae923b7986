-- The in-progress board: stages, a track's place on it, to-dos, timed fix notes, feedback
-- and to-do templates.

CREATE TABLE wip_stages (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  color INTEGER NOT NULL DEFAULT 0,
  sort_order INTEGER NOT NULL
);

ALTER TABLE tracks ADD COLUMN wip_stage_id TEXT;
ALTER TABLE tracks ADD COLUMN wip_sort REAL;
ALTER TABLE tracks ADD COLUMN touched_at TEXT;

CREATE TABLE track_todos (
  id TEXT PRIMARY KEY,
  track_id TEXT NOT NULL REFERENCES tracks(id) ON DELETE CASCADE,
  text TEXT NOT NULL,
  done INTEGER NOT NULL DEFAULT 0,
  sort_order INTEGER NOT NULL,
  created_at TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE INDEX idx_track_todos_track ON track_todos(track_id, sort_order);

CREATE TABLE track_fixes (
  id TEXT PRIMARY KEY,
  track_id TEXT NOT NULL REFERENCES tracks(id) ON DELETE CASCADE,
  at_sec INTEGER NOT NULL,
  text TEXT NOT NULL,
  done INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE INDEX idx_track_fixes_track ON track_fixes(track_id, at_sec);

CREATE TABLE track_feedback (
  id TEXT PRIMARY KEY,
  track_id TEXT NOT NULL REFERENCES tracks(id) ON DELETE CASCADE,
  author TEXT NOT NULL DEFAULT '',
  text TEXT NOT NULL,
  created_at TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE INDEX idx_track_feedback_track ON track_feedback(track_id, created_at);

CREATE TABLE todo_templates (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  sort_order INTEGER NOT NULL
);

CREATE TABLE todo_template_items (
  id TEXT PRIMARY KEY,
  template_id TEXT NOT NULL REFERENCES todo_templates(id) ON DELETE CASCADE,
  text TEXT NOT NULL,
  sort_order INTEGER NOT NULL
);
