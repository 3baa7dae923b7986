-- Albums, EPs, singles and packs. The UPC moves from the track to its release: the tracks
-- sharing one trimmed UPC make one release ('single' when only one track has it), titled
-- by the smallest of their titles, with positions by title.

CREATE TABLE releases (
  id TEXT PRIMARY KEY,
  title TEXT NOT NULL,
  kind TEXT NOT NULL DEFAULT 'album',
  released_by TEXT,
  release_date TEXT,
  release_date_precision TEXT,
  link TEXT,
  upc TEXT,
  created_at TEXT NOT NULL DEFAULT (datetime('now')),
  updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE TABLE release_tracks (
  release_id TEXT NOT NULL REFERENCES releases(id) ON DELETE CASCADE,
  track_id TEXT NOT NULL REFERENCES tracks(id) ON DELETE CASCADE,
  position INTEGER NOT NULL DEFAULT 0,
  isrc TEXT,
  PRIMARY KEY (release_id, track_id)
);

CREATE INDEX idx_release_tracks_track ON release_tracks(track_id);

INSERT INTO releases (id, title, kind, upc)
SELECT lower(hex(randomblob(16))),
  MIN(title),
  CASE WHEN COUNT(*) = 1 THEN 'single' ELSE 'album' END,
  TRIM(upc)
FROM tracks
WHERE upc IS NOT NULL AND TRIM(upc) <> ''
GROUP BY TRIM(upc);

INSERT INTO release_tracks (release_id, track_id, position)
SELECT r.id, t.id, ROW_NUMBER() OVER (PARTITION BY r.id ORDER BY t.title, t.id)
FROM tracks t
JOIN releases r ON r.upc = TRIM(t.upc)
WHERE t.upc IS NOT NULL AND TRIM(t.upc) <> '';

UPDATE tracks SET upc = NULL;
