-- Platform groups belong to a list; existing groups belong to 'stocks'.

ALTER TABLE platform_groups ADD COLUMN list_id TEXT;

UPDATE platform_groups SET list_id = 'stocks' WHERE list_id IS NULL;

CREATE INDEX idx_platform_groups_list ON platform_groups(list_id);
