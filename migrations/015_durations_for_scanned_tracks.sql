-- Tracks whose versions came from scanned files get durations from those versions, in
-- version order, when they have none yet.

UPDATE tracks
SET durations = (
  SELECT DISTINCT group_concat(TRIM(v.duration), ', ') OVER (
      ORDER BY v.sort_order, v.rowid
      ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING)
  FROM track_versions v
  WHERE v.track_id = tracks.id AND TRIM(v.duration) <> '')
WHERE (durations IS NULL OR TRIM(durations) = '')
  AND EXISTS (SELECT 1 FROM track_versions v
              WHERE v.track_id = tracks.id AND TRIM(v.duration) <> '');
