-- Values of a track under a key: custom vocabularies, fields and checks.

CREATE TABLE track_attributes (
  track_id TEXT NOT NULL REFERENCES tracks(id) ON DELETE CASCADE,
  list_id TEXT NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY (track_id, list_id, value)
);

CREATE INDEX idx_track_attributes_track ON track_attributes(track_id);
CREATE INDEX idx_track_attributes_list ON track_attributes(list_id);
