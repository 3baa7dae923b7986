-- The track's musical key.

ALTER TABLE tracks ADD COLUMN musical_key TEXT;
