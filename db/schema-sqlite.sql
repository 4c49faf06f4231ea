-- Station database, embedded engine (SQLite).
-- Built by halvex-initdb into a fresh file; the station itself never creates,
-- alters or drops a table.  Text columns compare without case, as they do on
-- SQL Server (CI collation) and in the old Access file.  Date-times are kept
-- as text "yyyy-mm-dd hh:mm:ss".

-- ---------------------------------------------------------------- plant

CREATE TABLE nm_Area (
    AreaId        INTEGER PRIMARY KEY AUTOINCREMENT,
    AreaName      TEXT COLLATE NOCASE,
    AreaScope     TEXT COLLATE NOCASE,
    FrontEndName  TEXT COLLATE NOCASE,
    Del           INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE nm_SubArea (
    SubAreaId     INTEGER PRIMARY KEY AUTOINCREMENT,
    SubAreaName   TEXT COLLATE NOCASE,
    SubAreaScope  TEXT COLLATE NOCASE,
    AreaId        INTEGER,
    SubAreaType   INTEGER NOT NULL DEFAULT 0,   -- 0 city net, 1 town net
    Del           INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_nm_SubArea_AreaId ON nm_SubArea (AreaId);

CREATE TABLE HEBase (
    id            INTEGER PRIMARY KEY AUTOINCREMENT,
    name          TEXT COLLATE NOCASE,
    IP            TEXT COLLATE NOCASE,
    fixdate       TEXT,
    address       TEXT COLLATE NOCASE,
    del           INTEGER NOT NULL DEFAULT 0,
    happenDate    TEXT
);

CREATE TABLE Devicestation (
    id            INTEGER PRIMARY KEY AUTOINCREMENT,
    parentid      INTEGER,                      -- nm_SubArea.SubAreaId
    SORT_INDEX    INTEGER,                      -- kind code
    Devtype       INTEGER,                      -- DevType.id
    ip            TEXT COLLATE NOCASE,
    mac           TEXT COLLATE NOCASE,          -- also the SNMP community
    address       TEXT COLLATE NOCASE,
    name          TEXT COLLATE NOCASE,
    model         TEXT COLLATE NOCASE,
    fixdate       TEXT,
    Manufacturer  TEXT COLLATE NOCASE,
    del           INTEGER NOT NULL DEFAULT 0,
    mode          INTEGER,                      -- 1 class one, 2 class two
    devidstr      TEXT COLLATE NOCASE,
    DeviceFront   TEXT COLLATE NOCASE,
    Devicesend    TEXT COLLATE NOCASE
);
CREATE INDEX ix_Devicestation_ip ON Devicestation (ip);
-- The history sorted by a device's name or address reads the devices in that order.
CREATE INDEX ix_Devicestation_name ON Devicestation (name);
CREATE INDEX ix_Devicestation_address ON Devicestation (address);
CREATE INDEX ix_Devicestation_parentid ON Devicestation (parentid);

CREATE TABLE DevType (
    id            INTEGER PRIMARY KEY,
    label         TEXT COLLATE NOCASE,
    labele        TEXT COLLATE NOCASE,
    sortindex     INTEGER,                      -- -1: described by an OID library file
    del           INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE moduleinfo (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    StationID     INTEGER,
    mdINDEX       INTEGER,
    mdname        TEXT COLLATE NOCASE,
    mdnamee       TEXT COLLATE NOCASE,
    tablename     TEXT COLLATE NOCASE,
    nameFrMib     TEXT COLLATE NOCASE,
    Tosend        TEXT COLLATE NOCASE,
    front         TEXT COLLATE NOCASE
);
CREATE INDEX ix_moduleinfo_StationID ON moduleinfo (StationID, mdINDEX);

CREATE TABLE RingNetTb (
    NetId         INTEGER PRIMARY KEY AUTOINCREMENT,
    Name          TEXT COLLATE NOCASE,
    Del           INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE ringnetdevicetb (
    stationid     INTEGER,
    netid         INTEGER,
    del           INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_ringnetdevicetb_netid ON ringnetdevicetb (netid);

-- ------------------------------------------------- device descriptions

CREATE TABLE mibp (
    ID            INTEGER,
    SORT_INDEX    INTEGER,
    OID           TEXT COLLATE NOCASE,
    SYNTAX        INTEGER,
    ACCESS        INTEGER,
    STATUS        INTEGER,
    NAME          TEXT COLLATE NOCASE,
    LALBEL        TEXT COLLATE NOCASE,
    LALBELe       TEXT COLLATE NOCASE,
    PARENTOID     TEXT COLLATE NOCASE,
    SIMPLE        INTEGER,
    ALARM         INTEGER,
    PROPERTY      INTEGER,
    ANNOTATION    TEXT COLLATE NOCASE,
    annotatione   TEXT COLLATE NOCASE,
    TABLENAME     TEXT COLLATE NOCASE
);
CREATE INDEX ix_mibp_OID ON mibp (OID);
CREATE INDEX ix_mibp_SORT_INDEX ON mibp (SORT_INDEX);

CREATE TABLE Mibnote (
    ID            INTEGER,
    SORT_INDEX    INTEGER,
    Oid           TEXT COLLATE NOCASE,
    NAME          TEXT COLLATE NOCASE,
    LALBEL        TEXT COLLATE NOCASE,
    LALBELe       TEXT COLLATE NOCASE,
    basalunit     TEXT COLLATE NOCASE,
    divisionvalue INTEGER,                      -- 1, 10 or 100
    tablename     TEXT COLLATE NOCASE,
    annotation    TEXT COLLATE NOCASE,
    annotatione   TEXT COLLATE NOCASE
);
CREATE INDEX ix_Mibnote_Oid ON Mibnote (Oid);

CREATE TABLE MibpropertyTb (
    oid           TEXT COLLATE NOCASE,
    name          TEXT COLLATE NOCASE,
    numvalue      INTEGER,
    meaning       TEXT COLLATE NOCASE,
    meaninge      TEXT COLLATE NOCASE
);
CREATE INDEX ix_MibpropertyTb_oid ON MibpropertyTb (oid, numvalue);
CREATE INDEX ix_MibpropertyTb_name ON MibpropertyTb (name, numvalue);

CREATE TABLE AlarmValueTb (
    id            INTEGER PRIMARY KEY,          -- alarm state 1 to 9
    name          TEXT COLLATE NOCASE,
    lalbel        TEXT COLLATE NOCASE,
    lalbele       TEXT COLLATE NOCASE
);

-- ---------------------------------------------------------------- alarms

CREATE TABLE currentAlarmTb (
    ID                 INTEGER PRIMARY KEY,     -- largest ID + 1, not an identity
    StationID          INTEGER,
    ip                 TEXT COLLATE NOCASE,
    currentAlarmOID    TEXT COLLATE NOCASE,     -- null on the connection-state row
    mdindex            INTEGER NOT NULL DEFAULT -1,
    currentAlarmType   INTEGER,
    currentAlarmState  TEXT COLLATE NOCASE,
    currentAlarmValue  TEXT COLLATE NOCASE,
    happentime         TEXT
);
CREATE INDEX ix_currentAlarmTb_StationID ON currentAlarmTb (StationID, mdindex);

CREATE TABLE trapAlarmRecord (
    StationID          INTEGER,
    currentAlarmOID    TEXT COLLATE NOCASE,
    MIBPOID            TEXT COLLATE NOCASE,
    commonPhysAddress  TEXT COLLATE NOCASE,
    commonNELogicalID  TEXT COLLATE NOCASE,
    alarmText          TEXT COLLATE NOCASE,
    currentAlarmState  INTEGER,
    currentAlarmValue  INTEGER,
    AlarmTIME          TEXT COLLATE NOCASE,
    happenDate         TEXT,
    MODULEID           INTEGER
);
-- The history searches read rows in the order of time in four-digit form
-- (old rows carry a two-digit year; the same expression as theirs), device,
-- state, module and row: over all devices, within one state or within one
-- device, the other columns checked on the index entry, so a screen reads
-- few rows it does not show.
CREATE INDEX ix_trapAlarmRecord_happenTime ON trapAlarmRecord (
    (CASE WHEN substr(happenDate, 3, 1) = '-' THEN '20' || happenDate ELSE happenDate END),
    StationID, currentAlarmState, MODULEID);
-- Within one state, module rows apart from the others, each in time order.
CREATE INDEX ix_trapAlarmRecord_StateTime ON trapAlarmRecord (currentAlarmState,
    (CASE WHEN MODULEID > 0 THEN 1 ELSE 0 END),
    (CASE WHEN substr(happenDate, 3, 1) = '-' THEN '20' || happenDate ELSE happenDate END),
    StationID, MODULEID);
CREATE INDEX ix_trapAlarmRecord_StationID ON trapAlarmRecord (StationID,
    (CASE WHEN substr(happenDate, 3, 1) = '-' THEN '20' || happenDate ELSE happenDate END),
    currentAlarmState, MODULEID);
-- Whether the devices of a search (a kind's) hold module rows, other rows, or
-- rows of one state of either, in a time range: a seek or two per device,
-- so a part or state they hold no row of is left out of the search instead
-- of walked over its time.
CREATE INDEX ix_trapAlarmRecord_StationState ON trapAlarmRecord (StationID,
    (CASE WHEN MODULEID > 0 THEN 1 ELSE 0 END), currentAlarmState,
    (CASE WHEN substr(happenDate, 3, 1) = '-' THEN '20' || happenDate ELSE happenDate END));
-- A list sorted by the alarm value, or by a text of the alarm's object
-- (content, unit), is read one sort value at a time, each value's rows state
-- by state in time order: by value, or by the object the texts belong to
-- (module rows and the device's own rows of an object apart). The state
-- leads, so a value with few rows in the states searched is found at once.
CREATE INDEX ix_trapAlarmRecord_StateValueTime ON trapAlarmRecord (currentAlarmState,
    currentAlarmValue,
    (CASE WHEN substr(happenDate, 3, 1) = '-' THEN '20' || happenDate ELSE happenDate END),
    StationID, MODULEID);
CREATE INDEX ix_trapAlarmRecord_StateOidTime ON trapAlarmRecord (currentAlarmState, MIBPOID,
    (CASE WHEN MODULEID > 0 THEN 1 ELSE 0 END),
    (CASE WHEN substr(happenDate, 3, 1) = '-' THEN '20' || happenDate ELSE happenDate END),
    StationID, MODULEID);

CREATE TABLE TrapInfo (
    traptype      INTEGER,
    mac           TEXT COLLATE NOCASE,
    logicalID     TEXT COLLATE NOCASE,
    happenDate    TEXT
);

-- ------------------------------------------------------ device properties

CREATE TABLE analogPropertyTb (
    id                    INTEGER PRIMARY KEY AUTOINCREMENT,
    StationID             INTEGER,
    analogParameterOID    TEXT COLLATE NOCASE,
    alarmEnable           TEXT COLLATE NOCASE,  -- LOLO, LO, HI, HIHI as "0"/"1"
    analogAlarmState      INTEGER,
    analogAlarmHIHI       INTEGER,
    analogAlarmHI         INTEGER,
    analogAlarmLO         INTEGER,
    analogAlarmLOLO       INTEGER,
    analogAlarmDeadband   INTEGER,
    MODULEID              INTEGER
);
CREATE INDEX ix_analogPropertyTb_StationID ON analogPropertyTb (StationID);

CREATE TABLE discretePropertyTb (
    id                    INTEGER PRIMARY KEY AUTOINCREMENT,
    StationID             INTEGER,
    discreteParameterOID  TEXT COLLATE NOCASE,
    discreteAlarmValue    INTEGER,
    discreAlarmEnable     INTEGER,
    discreteAlarmState    INTEGER,
    MODULEID              INTEGER
);
CREATE INDEX ix_discretePropertyTb_StationID ON discretePropertyTb (StationID);

CREATE TABLE commonAgentTrapTable (
    stationid                 INTEGER,
    commonAgentTrapIndex      INTEGER,
    commonAgentTrapIP         TEXT COLLATE NOCASE,
    commonAgentTrapCommunity  TEXT COLLATE NOCASE,
    commonAgentTrapStatus     INTEGER           -- 1 enabled, 2 disabled
);
CREATE INDEX ix_commonAgentTrapTable_stationid ON commonAgentTrapTable (stationid);

CREATE TABLE commonMulticastAddressTb (
    stationid                    INTEGER,
    commonMulticastAddressIndex  INTEGER,
    commonMulticastAddressNumber TEXT COLLATE NOCASE,
    happendate                   TEXT
);

-- ------------------------------------------------- operators and run log

CREATE TABLE sp_Ope (
    OpeId         INTEGER PRIMARY KEY AUTOINCREMENT,
    OpeName       TEXT COLLATE NOCASE,
    OpePwd        TEXT,                         -- Argon2id hash (crypto_pwhash_str)
    OpeTrueName   TEXT COLLATE NOCASE,
    OpeLink       TEXT COLLATE NOCASE,
    Del           INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_sp_Ope_OpeName ON sp_Ope (OpeName);

CREATE TABLE sp_Pow (
    OpeId         INTEGER,
    IsManager     INTEGER NOT NULL DEFAULT 0,
    PowString     TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX ux_sp_Pow_OpeId ON sp_Pow (OpeId);

CREATE TABLE SystemLogInfo (
    LogTime       TEXT,
    LogInfo       TEXT COLLATE NOCASE,
    LogInfo_e     TEXT COLLATE NOCASE,
    LogOpeName    TEXT COLLATE NOCASE
);
CREATE INDEX ix_SystemLogInfo_LogTime ON SystemLogInfo (LogTime);

-- ----------------------------------------------------------- notification

CREATE TABLE m_Module_Alarm (
    Stationid     INTEGER,
    Moduleid      INTEGER,                      -- module index: 0 chassis node, -1 connection alarms
    TableName     TEXT COLLATE NOCASE,          -- empty for the chassis node and connection alarms
    OpeTrueName   TEXT COLLATE NOCASE,
    OpePhone      TEXT COLLATE NOCASE,
    OpeLink       TEXT COLLATE NOCASE,
    AlarmState    INTEGER,
    PhoneType     INTEGER,                      -- 0 mobile, 1 PHS
    PhoneX1       TEXT COLLATE NOCASE,
    PhoneX2       TEXT COLLATE NOCASE,
    PhoneX3       TEXT COLLATE NOCASE
);
CREATE INDEX ix_m_Module_Alarm_Stationid ON m_Module_Alarm (Stationid, Moduleid);

CREATE TABLE m_Config_Phone (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    PhoneType     TEXT COLLATE NOCASE,          -- "10", "20", "21"
    PhoneLength   INTEGER,
    PhoneValue    TEXT COLLATE NOCASE
);

-- -------------------------------------------------------- generic devices

CREATE TABLE oidlist (
    device        TEXT COLLATE NOCASE,
    agent         TEXT COLLATE NOCASE,
    _group        TEXT COLLATE NOCASE,
    name          TEXT COLLATE NOCASE,
    kind          TEXT COLLATE NOCASE,
    xmlindex      INTEGER,
    gpindex       INTEGER,
    col           INTEGER,
    _index        INTEGER,
    pid           TEXT COLLATE NOCASE,
    oid           TEXT COLLATE NOCASE,
    type          TEXT COLLATE NOCASE,
    is64bit       TEXT COLLATE NOCASE,
    isunsigned    TEXT COLLATE NOCASE,
    isfloat       TEXT COLLATE NOCASE,
    caption       TEXT COLLATE NOCASE,
    unit          TEXT COLLATE NOCASE,
    scale         REAL,
    dspvalue      TEXT COLLATE NOCASE
);
CREATE INDEX ix_oidlist_device ON oidlist (device);

CREATE TABLE othdevlist (
    devname       TEXT COLLATE NOCASE,
    ip            TEXT COLLATE NOCASE,
    mac           TEXT COLLATE NOCASE
);
