-- One place per folder path: the first row of each path stays, copy marks that pointed at
-- a removed row are cleared, and a second row for a path is refused from here on.

DELETE FROM places
WHERE rowid NOT IN (SELECT MIN(rowid) FROM places GROUP BY path);

UPDATE places SET backup_of = NULL
WHERE backup_of IS NOT NULL AND backup_of NOT IN (SELECT id FROM places);

CREATE UNIQUE INDEX places_path ON places(path);
