-- A release's kind follows its tracks until the user picks one by hand.

ALTER TABLE releases ADD COLUMN kind_manual INTEGER NOT NULL DEFAULT 0;
