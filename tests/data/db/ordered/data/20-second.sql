-- Runs after 10-first.sql: updates the row that one inserted.
UPDATE mibp SET NAME = 'second; with semicolon' WHERE ID = 1;
INSERT INTO Mibnote (ID, SORT_INDEX, Oid, NAME) VALUES (2, 3, '1.3.6.1.4.1.39652.1.3.1', 'it''s');
