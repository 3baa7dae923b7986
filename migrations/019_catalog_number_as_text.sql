-- The catalogue number becomes a text label. The new column goes last and the old one is
-- dropped, so the other columns keep their order.

ALTER TABLE tracks ADD COLUMN catalog_no TEXT;

UPDATE tracks SET catalog_no = CAST(catalog_number AS TEXT)
WHERE catalog_number IS NOT NULL AND catalog_number <> '';

ALTER TABLE tracks DROP COLUMN catalog_number;
