-- Platforms become global; each list names the platforms it shows, in order. A platform
-- shows in the list its group was made for. Groups whose list no longer exists give no
-- membership (the row would break the foreign key and stop the step).

CREATE TABLE list_platforms (
  list_id TEXT NOT NULL REFERENCES lists(id) ON DELETE CASCADE,
  platform_id TEXT NOT NULL REFERENCES platforms(id) ON DELETE CASCADE,
  sort_order INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (list_id, platform_id)
);

INSERT OR IGNORE INTO list_platforms (list_id, platform_id, sort_order)
SELECT g.list_id, p.id, p.sort_order
FROM platforms p
JOIN platform_groups g ON g.id = p.group_id
JOIN lists l ON l.id = g.list_id;

CREATE INDEX idx_list_platforms_list ON list_platforms(list_id);
CREATE INDEX idx_list_platforms_platform ON list_platforms(platform_id);
