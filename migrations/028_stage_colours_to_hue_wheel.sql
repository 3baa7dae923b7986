-- Stage colours move from the list palette's numbers to the 12-hue wheel.

UPDATE wip_stages SET color = CASE color
  WHEN 1 THEN 9
  WHEN 2 THEN 6
  WHEN 3 THEN 3
  WHEN 4 THEN 5
  WHEN 5 THEN 10
  WHEN 6 THEN 1
  WHEN 7 THEN 12
  WHEN 8 THEN 2
  ELSE color
END;
