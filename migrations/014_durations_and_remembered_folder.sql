-- Durations become a field of the track, and the track remembers its versions folder.
-- Version rows without a file only carried a typed duration: for each track that has one,
-- the durations of all its versions (in version order) become the track's durations, and
-- those rows go. Blanks and commas both separated durations, so the text is split at
-- every run of them and written back joined by ", ".

ALTER TABLE tracks ADD COLUMN durations TEXT;
ALTER TABLE tracks ADD COLUMN folder_path TEXT;

CREATE TEMP TABLE step14_durations AS
WITH RECURSIVE
  joined(track_id, s) AS (
    SELECT DISTINCT track_id,
      group_concat(duration, ',') OVER (
        PARTITION BY track_id ORDER BY sort_order, rowid
        ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING)
    FROM track_versions
    WHERE duration IS NOT NULL AND duration <> ''
      AND track_id IN (SELECT track_id FROM track_versions WHERE file IS NULL OR file = '')
  ),
  pieces(track_id, n, token, rest) AS (
    SELECT track_id, 0, '', REPLACE(s, ' ', ',') || ',' FROM joined
    UNION ALL
    SELECT track_id, n + 1,
      SUBSTR(rest, 1, INSTR(rest, ',') - 1),
      SUBSTR(rest, INSTR(rest, ',') + 1)
    FROM pieces
    WHERE rest <> ''
  )
SELECT DISTINCT track_id,
  group_concat(token, ', ') OVER (
    PARTITION BY track_id ORDER BY n
    ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) AS durations
FROM pieces
WHERE token <> '';

UPDATE tracks
SET durations = (SELECT d.durations FROM step14_durations d WHERE d.track_id = tracks.id)
WHERE id IN (SELECT track_id FROM step14_durations);

DELETE FROM track_versions WHERE file IS NULL OR file = '';

DROP TABLE step14_durations;
