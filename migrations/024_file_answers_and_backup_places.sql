-- The user's answers about files and folder pairs; a place can be a copy of another.

CREATE TABLE file_answers (
  path TEXT PRIMARY KEY,
  answer TEXT NOT NULL,
  at TEXT NOT NULL DEFAULT (datetime('now'))
);

ALTER TABLE places ADD COLUMN backup_of TEXT;
