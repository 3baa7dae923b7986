-- Platform columns come in groups and can be hidden; existing platforms join the one group.

CREATE TABLE platform_groups (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  sort_order INTEGER NOT NULL DEFAULT 0
);

ALTER TABLE platforms ADD COLUMN group_id TEXT;
ALTER TABLE platforms ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0;

INSERT INTO platform_groups (id, name, sort_order) VALUES ('default-group', 'Platforms', 0);

UPDATE platforms SET group_id = 'default-group';
