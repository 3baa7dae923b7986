-- Tags that differ only in letter case become one. The survivor of each lower-cased name is
-- the tag already in lower case, else the one with the smallest id; links move to it (a
-- track linked to several keeps one link), the others are deleted, and every name is
-- lower-cased. From here on two tags may not differ only in letter case.

CREATE TEMP TABLE step13_tag_survivor AS
SELECT
  t.id AS tag_id,
  (SELECT t2.id FROM tags t2
   WHERE LOWER(t2.name) = LOWER(t.name)
   ORDER BY (t2.name = LOWER(t2.name)) DESC, t2.id
   LIMIT 1) AS keep_id
FROM tags t;

UPDATE OR IGNORE track_tags
SET tag_id = (SELECT s.keep_id FROM step13_tag_survivor s WHERE s.tag_id = track_tags.tag_id)
WHERE tag_id IN (SELECT tag_id FROM step13_tag_survivor WHERE tag_id <> keep_id);

DELETE FROM track_tags
WHERE tag_id IN (SELECT tag_id FROM step13_tag_survivor WHERE tag_id <> keep_id);

DELETE FROM tags
WHERE id IN (SELECT tag_id FROM step13_tag_survivor WHERE tag_id <> keep_id);

UPDATE tags SET name = LOWER(name);

DROP TABLE step13_tag_survivor;

CREATE UNIQUE INDEX idx_tags_name_nocase ON tags(name COLLATE NOCASE);
