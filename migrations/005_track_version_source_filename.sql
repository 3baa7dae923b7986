-- The audio file a version row was found in.

ALTER TABLE track_versions ADD COLUMN file TEXT;
