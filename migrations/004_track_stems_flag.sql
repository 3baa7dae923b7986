-- Whether a track's stems are delivered.

ALTER TABLE tracks ADD COLUMN stems INTEGER NOT NULL DEFAULT 0;
