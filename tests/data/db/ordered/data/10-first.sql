/* Loaded first. */
INSERT INTO mibp (ID, SORT_INDEX, OID, NAME) VALUES (1, 3, '1.3.6.1.4.1.39652.1.3.1', 'first');
