-- A catalogue date per track; a track with only a year starts on the first of January.

ALTER TABLE tracks ADD COLUMN catalog_date TEXT;

UPDATE tracks SET catalog_date = year || '-01-01'
WHERE year IS NOT NULL AND TRIM(year) <> '';
