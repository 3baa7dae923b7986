-- How much of the catalogue date was meant: 'day', 'month' or 'year' (NULL: day).

ALTER TABLE tracks ADD COLUMN catalog_date_precision TEXT;
