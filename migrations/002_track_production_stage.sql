-- A track is either in the catalogue or still being made.

ALTER TABLE tracks ADD COLUMN stage TEXT NOT NULL DEFAULT 'catalog';

CREATE INDEX idx_tracks_stage ON tracks(stage);
