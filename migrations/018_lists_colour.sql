-- A list can have its own colour; NULL means the colour of its position.

ALTER TABLE lists ADD COLUMN color TEXT;
