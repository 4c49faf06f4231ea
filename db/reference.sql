-- Reference rows of a fresh station database (both engines).
-- The main window rewrites the DevType del flags and English labels at every
-- start; the rows below are what a database holds before its first start.

-- Alarm states: the codes kept in currentAlarmTb, trapAlarmRecord and
-- m_Module_Alarm.
INSERT INTO AlarmValueTb (id, name, lalbel, lalbele) VALUES (1, 'normal', '正常', 'Normal');
INSERT INTO AlarmValueTb (id, name, lalbel, lalbele) VALUES (2, 'hihi', '极高告警', 'HIHI alarm');
INSERT INTO AlarmValueTb (id, name, lalbel, lalbele) VALUES (3, 'hi', '高告警', 'HI alarm');
INSERT INTO AlarmValueTb (id, name, lalbel, lalbele) VALUES (4, 'lo', '低告警', 'LO alarm');
INSERT INTO AlarmValueTb (id, name, lalbel, lalbele) VALUES (5, 'lolo', '极低告警', 'LOLO alarm');
INSERT INTO AlarmValueTb (id, name, lalbel, lalbele) VALUES (6, 'major', '高离散告警', 'Major discrete alarm');
INSERT INTO AlarmValueTb (id, name, lalbel, lalbele) VALUES (7, 'minor', '低离散告警', 'Minor discrete alarm');
INSERT INTO AlarmValueTb (id, name, lalbel, lalbele) VALUES (8, 'connected', '连接正常', 'Connected');
INSERT INTO AlarmValueTb (id, name, lalbel, lalbele) VALUES (9, 'disconnected', '断开连接', 'Disconnected');

-- Device kinds: id is Devicestation.Devtype, sortindex the kind code
-- (Devicestation.SORT_INDEX).  Rows 1, 4, 5 and 7 are the closed families.
INSERT INTO DevType (id, label, labele, sortindex, del) VALUES (1, '光发平台', 'Optical transmitter platform', 6, 1);
INSERT INTO DevType (id, label, labele, sortindex, del) VALUES (2, '直接调制光发', 'Direct modulation optical transmitter', 6, 0);
INSERT INTO DevType (id, label, labele, sortindex, del) VALUES (3, '下行光收', 'Downstream optical receiver', 9, 0);
INSERT INTO DevType (id, label, labele, sortindex, del) VALUES (4, '光工作站', 'Optical node', 10, 1);
INSERT INTO DevType (id, label, labele, sortindex, del) VALUES (5, '双向放大器', 'Bidirectional amplifier', 12, 1);
INSERT INTO DevType (id, label, labele, sortindex, del) VALUES (6, '光放大器', 'Optical amplifier', 11, 0);
INSERT INTO DevType (id, label, labele, sortindex, del) VALUES (7, '上行光收', 'Upstream optical receiver', 8, 1);
INSERT INTO DevType (id, label, labele, sortindex, del) VALUES (8, '外调制光发', 'External modulation optical transmitter', 7, 0);
INSERT INTO DevType (id, label, labele, sortindex, del) VALUES (9, '光开关', 'Optical switch', 15, 0);
INSERT INTO DevType (id, label, labele, sortindex, del) VALUES (10, '射频开关', 'RF switch', 16, 0);
INSERT INTO DevType (id, label, labele, sortindex, del) VALUES (11, 'Vandrel6800光发', 'Vandrel6800 transmitter', -2, 0);
INSERT INTO DevType (id, label, labele, sortindex, del) VALUES (12, '其他设备', 'Other device', -1, 0);
INSERT INTO DevType (id, label, labele, sortindex, del) VALUES (255, '未知设备', 'Unknown device', 0, 0);

-- Phone number rules: the mobile numbers a recipient may have are 11 digits
-- (the only length the modem's number rule sends), so a new station accepts
-- a mobile number before a manager has set any rule.
INSERT INTO m_Config_Phone (PhoneType, PhoneLength, PhoneValue) VALUES ('10', 11, '');
