-- The in-progress stage replaces the Inbox list: its tracks move to 'stocks'.

UPDATE tracks SET list_id = 'stocks' WHERE list_id = 'inbox';

DELETE FROM lists WHERE id = 'inbox';
