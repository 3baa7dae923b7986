-- A list can be tucked into the archive.

ALTER TABLE lists ADD COLUMN archived INTEGER NOT NULL DEFAULT 0;
