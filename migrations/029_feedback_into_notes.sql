-- Feedback notes move into the track's notes. Each non-blank feedback row becomes one line,
-- "author: text" (or the text alone), with its line breaks made blanks, in the order given;
-- the lines follow the old notes after one empty line. White space here is blank, tab, CR
-- and LF. The feedback rows of existing tracks are then deleted.

CREATE TEMP TABLE step29_feedback AS
SELECT DISTINCT track_id,
  group_concat(line, char(10)) OVER (
    PARTITION BY track_id ORDER BY created_at, rid
    ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) AS lines
FROM (
  SELECT track_id, created_at, rid,
    CASE WHEN who <> '' THEN who || ': ' ELSE '' END || what AS line
  FROM (
    SELECT f.track_id, f.created_at, f.rowid AS rid,
      TRIM(REPLACE(REPLACE(REPLACE(f.author, char(13, 10), ' '), char(13), ' '), char(10), ' '),
           ' ' || char(9)) AS who,
      TRIM(REPLACE(REPLACE(REPLACE(f.text, char(13, 10), ' '), char(13), ' '), char(10), ' '),
           ' ' || char(9)) AS what
    FROM track_feedback f
    WHERE f.track_id IN (SELECT id FROM tracks)
  )
  WHERE what <> ''
);

UPDATE tracks
SET notes =
  CASE WHEN notes IS NULL OR TRIM(notes, ' ' || char(9, 13, 10)) = '' THEN ''
       ELSE RTRIM(notes, ' ' || char(9, 13, 10)) || char(10, 10)
  END
  || (SELECT s.lines FROM step29_feedback s WHERE s.track_id = tracks.id)
WHERE id IN (SELECT track_id FROM step29_feedback);

DELETE FROM track_feedback WHERE track_id IN (SELECT id FROM tracks);

DROP TABLE step29_feedback;
