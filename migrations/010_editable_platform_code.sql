-- Each platform gets a short code for its column header: the known platforms their usual
-- code, any other the first three characters of its name in upper case.

ALTER TABLE platforms ADD COLUMN code TEXT;

UPDATE platforms SET code = CASE name
  WHEN 'Yummy' THEN 'YUM'
  WHEN 'korlemmusic' THEN 'KOR'
  WHEN 'Envato' THEN 'ENV'
  WHEN 'MotionArray' THEN 'MA'
  WHEN 'Pond5' THEN 'P5'
  WHEN 'Adobe / Music Revolution' THEN 'ADB'
  WHEN 'YouTube ContentID' THEN 'CID'
  WHEN 'Jamendo' THEN 'JAM'
  WHEN 'Distrokid' THEN 'DK'
  WHEN 'BMI' THEN 'BMI'
  WHEN 'Pixabay' THEN 'PXB'
  WHEN '100audio' THEN '100'
  WHEN 'vFine' THEN 'VF'
  WHEN 'audiocrowd' THEN 'AC'
  WHEN 'Soundcloud' THEN 'SC'
  ELSE UPPER(SUBSTR(name, 1, 3))
END;
