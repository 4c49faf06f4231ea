-- Station database, SQL Server (run once in an empty catalog, e.g. with
-- sqlcmd -d CESHI -i schema-mssql.sql, then reference.sql and db/data/*.sql).
-- The station never creates, alters or drops a table.  Text comparisons follow
-- the catalog's collation, which is expected to be case-insensitive (the
-- Chinese_PRC_CI_AS default; reference.sql writes its Chinese labels as
-- plain literals, so the catalog needs a Chinese collation).  Columns marked
-- "text date-time" keep "yyyy-mm-dd hh:mm:ss" as text; the others are
-- datetime.  This script is checked by review only: the tests run on the
-- embedded engine and reach the ODBC path through the SQLite ODBC driver.

-- ---------------------------------------------------------------- plant

CREATE TABLE nm_Area (
    AreaId        INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    AreaName      NVARCHAR(100) NULL,
    AreaScope     NVARCHAR(200) NULL,
    FrontEndName  NVARCHAR(100) NULL,
    Del           INT NOT NULL DEFAULT 0
);

CREATE TABLE nm_SubArea (
    SubAreaId     INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    SubAreaName   NVARCHAR(100) NULL,
    SubAreaScope  NVARCHAR(200) NULL,
    AreaId        INT NULL,
    SubAreaType   INT NOT NULL DEFAULT 0,
    Del           INT NOT NULL DEFAULT 0
);
CREATE INDEX ix_nm_SubArea_AreaId ON nm_SubArea (AreaId);

CREATE TABLE HEBase (
    id            INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    name          NVARCHAR(100) NULL,
    IP            NVARCHAR(50) NULL,
    fixdate       DATETIME NULL,
    address       NVARCHAR(200) NULL,
    del           INT NOT NULL DEFAULT 0,
    happenDate    NVARCHAR(30) NULL            -- text date-time
);

CREATE TABLE Devicestation (
    id            INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    parentid      INT NULL,
    SORT_INDEX    INT NULL,
    Devtype       INT NULL,
    ip            NVARCHAR(50) NULL,
    mac           NVARCHAR(100) NULL,
    address       NVARCHAR(200) NULL,
    name          NVARCHAR(100) NULL,
    model         NVARCHAR(100) NULL,
    fixdate       DATETIME NULL,
    Manufacturer  NVARCHAR(100) NULL,
    del           INT NOT NULL DEFAULT 0,
    mode          INT NULL,
    devidstr      NVARCHAR(255) NULL,
    DeviceFront   NVARCHAR(1000) NULL,
    Devicesend    NVARCHAR(1000) NULL
);
CREATE INDEX ix_Devicestation_ip ON Devicestation (ip);
-- The history sorted by a device's name or address reads the devices in that order.
CREATE INDEX ix_Devicestation_name ON Devicestation (name);
CREATE INDEX ix_Devicestation_address ON Devicestation (address);
CREATE INDEX ix_Devicestation_parentid ON Devicestation (parentid);

CREATE TABLE DevType (
    id            INT NOT NULL PRIMARY KEY,
    label         NVARCHAR(100) NULL,
    labele        NVARCHAR(100) NULL,
    sortindex     INT NULL,
    del           INT NOT NULL DEFAULT 0
);

CREATE TABLE moduleinfo (
    ID            INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    StationID     INT NULL,
    mdINDEX       INT NULL,
    mdname        NVARCHAR(200) NULL,
    mdnamee       NVARCHAR(200) NULL,
    tablename     NVARCHAR(100) NULL,
    nameFrMib     NVARCHAR(200) NULL,
    Tosend        NVARCHAR(1000) NULL,
    front         NVARCHAR(1000) NULL
);
CREATE INDEX ix_moduleinfo_StationID ON moduleinfo (StationID, mdINDEX);

CREATE TABLE RingNetTb (
    NetId         INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    Name          NVARCHAR(100) NULL,
    Del           INT NOT NULL DEFAULT 0
);

CREATE TABLE ringnetdevicetb (
    stationid     INT NULL,
    netid         INT NULL,
    del           INT NOT NULL DEFAULT 0
);
CREATE INDEX ix_ringnetdevicetb_netid ON ringnetdevicetb (netid);

-- ------------------------------------------------- device descriptions

CREATE TABLE mibp (
    ID            INT NULL,
    SORT_INDEX    INT NULL,
    OID           NVARCHAR(200) NULL,
    SYNTAX        INT NULL,
    ACCESS        INT NULL,
    STATUS        INT NULL,
    NAME          NVARCHAR(100) NULL,
    LALBEL        NVARCHAR(200) NULL,
    LALBELe       NVARCHAR(200) NULL,
    PARENTOID     NVARCHAR(200) NULL,
    SIMPLE        INT NULL,
    ALARM         INT NULL,
    PROPERTY      INT NULL,
    ANNOTATION    NVARCHAR(1000) NULL,
    annotatione   NVARCHAR(1000) NULL,
    TABLENAME     NVARCHAR(100) NULL
);
CREATE INDEX ix_mibp_OID ON mibp (OID);
CREATE INDEX ix_mibp_SORT_INDEX ON mibp (SORT_INDEX);

CREATE TABLE Mibnote (
    ID            INT NULL,
    SORT_INDEX    INT NULL,
    Oid           NVARCHAR(200) NULL,
    NAME          NVARCHAR(100) NULL,
    LALBEL        NVARCHAR(200) NULL,
    LALBELe       NVARCHAR(200) NULL,
    basalunit     NVARCHAR(50) NULL,
    divisionvalue INT NULL,
    tablename     NVARCHAR(100) NULL,
    annotation    NVARCHAR(1000) NULL,
    annotatione   NVARCHAR(1000) NULL
);
CREATE INDEX ix_Mibnote_Oid ON Mibnote (Oid);

CREATE TABLE MibpropertyTb (
    oid           NVARCHAR(200) NULL,
    name          NVARCHAR(100) NULL,
    numvalue      INT NULL,
    meaning       NVARCHAR(200) NULL,
    meaninge      NVARCHAR(200) NULL
);
CREATE INDEX ix_MibpropertyTb_oid ON MibpropertyTb (oid, numvalue);
CREATE INDEX ix_MibpropertyTb_name ON MibpropertyTb (name, numvalue);

CREATE TABLE AlarmValueTb (
    id            INT NOT NULL PRIMARY KEY,
    name          NVARCHAR(50) NULL,
    lalbel        NVARCHAR(50) NULL,
    lalbele       NVARCHAR(50) NULL
);

-- ---------------------------------------------------------------- alarms

CREATE TABLE currentAlarmTb (
    ID                 INT NOT NULL PRIMARY KEY,   -- largest ID + 1, not an identity
    StationID          INT NULL,
    ip                 NVARCHAR(50) NULL,
    currentAlarmOID    NVARCHAR(200) NULL,
    mdindex            INT NOT NULL DEFAULT -1,
    currentAlarmType   INT NULL,
    currentAlarmState  NVARCHAR(50) NULL,
    currentAlarmValue  NVARCHAR(100) NULL,
    happentime         NVARCHAR(30) NULL          -- text date-time
);
CREATE INDEX ix_currentAlarmTb_StationID ON currentAlarmTb (StationID, mdindex);

CREATE TABLE trapAlarmRecord (
    StationID          INT NULL,
    currentAlarmOID    NVARCHAR(200) NULL,
    MIBPOID            NVARCHAR(200) NULL,
    commonPhysAddress  NVARCHAR(100) NULL,
    commonNELogicalID  NVARCHAR(100) NULL,
    alarmText          NVARCHAR(500) NULL,
    currentAlarmState  INT NULL,
    currentAlarmValue  INT NULL,
    AlarmTIME          NVARCHAR(50) NULL,
    happenDate         NVARCHAR(30) NULL,         -- text date-time
    MODULEID           INT NULL,
    HistoryID          BIGINT IDENTITY(1, 1) NOT NULL  -- the row's key; never named by writers
);
-- The history searches read rows in the order of time in four-digit form
-- (old rows carry a two-digit year), device, state, module and row: over all
-- devices, within one state or within one device, the other columns checked
-- on the index entry. The time is kept and indexed as a computed column.
ALTER TABLE trapAlarmRecord ADD happenTime AS
    (CASE WHEN substring(happenDate, 3, 1) = '-' THEN '20' + happenDate ELSE happenDate END)
    PERSISTED;
CREATE INDEX ix_trapAlarmRecord_happenTime ON trapAlarmRecord (happenTime, StationID,
    currentAlarmState, MODULEID, HistoryID);
CREATE INDEX ix_trapAlarmRecord_StationID ON trapAlarmRecord (StationID, happenTime,
    currentAlarmState, MODULEID, HistoryID);
-- A list sorted by the alarm value, or by a text of the alarm's object
-- (content, unit), is read one sort value at a time, each value's rows state
-- by state in time order: by value, or by the object the texts belong to
-- (module rows and the device's own rows of an object apart). The state
-- leads, so a value with few rows in the states searched is found at once.
CREATE INDEX ix_trapAlarmRecord_StateValueTime ON trapAlarmRecord (currentAlarmState,
    currentAlarmValue, happenTime, StationID, MODULEID, HistoryID);
ALTER TABLE trapAlarmRecord ADD ModuleRow AS
    (CASE WHEN MODULEID > 0 THEN 1 ELSE 0 END) PERSISTED;
-- Within one state, module rows apart from the others, each in time order.
CREATE INDEX ix_trapAlarmRecord_StateTime ON trapAlarmRecord (currentAlarmState, ModuleRow,
    happenTime, StationID, MODULEID, HistoryID);
CREATE INDEX ix_trapAlarmRecord_StateOidTime ON trapAlarmRecord (currentAlarmState, MIBPOID,
    ModuleRow, happenTime, StationID, MODULEID, HistoryID);
-- Whether the devices of a search (a kind's) hold module rows, other rows, or
-- rows of one state of either, in a time range: a seek or two per device,
-- so a part or state they hold no row of is left out of the search instead
-- of walked over its time.
CREATE INDEX ix_trapAlarmRecord_StationState ON trapAlarmRecord (StationID, ModuleRow,
    currentAlarmState, happenTime);

CREATE TABLE TrapInfo (
    traptype      INT NULL,
    mac           NVARCHAR(100) NULL,
    logicalID     NVARCHAR(100) NULL,
    happenDate    NVARCHAR(30) NULL              -- text date-time
);

-- ------------------------------------------------------ device properties

CREATE TABLE analogPropertyTb (
    id                    INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    StationID             INT NULL,
    analogParameterOID    NVARCHAR(200) NULL,
    alarmEnable           NVARCHAR(10) NULL,
    analogAlarmState      INT NULL,
    analogAlarmHIHI       INT NULL,
    analogAlarmHI         INT NULL,
    analogAlarmLO         INT NULL,
    analogAlarmLOLO       INT NULL,
    analogAlarmDeadband   INT NULL,
    MODULEID              INT NULL
);
CREATE INDEX ix_analogPropertyTb_StationID ON analogPropertyTb (StationID);

CREATE TABLE discretePropertyTb (
    id                    INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    StationID             INT NULL,
    discreteParameterOID  NVARCHAR(200) NULL,
    discreteAlarmValue    INT NULL,
    discreAlarmEnable     INT NULL,
    discreteAlarmState    INT NULL,
    MODULEID              INT NULL
);
CREATE INDEX ix_discretePropertyTb_StationID ON discretePropertyTb (StationID);

CREATE TABLE commonAgentTrapTable (
    stationid                 INT NULL,
    commonAgentTrapIndex      INT NULL,
    commonAgentTrapIP         NVARCHAR(50) NULL,
    commonAgentTrapCommunity  NVARCHAR(100) NULL,
    commonAgentTrapStatus     INT NULL
);
CREATE INDEX ix_commonAgentTrapTable_stationid ON commonAgentTrapTable (stationid);

CREATE TABLE commonMulticastAddressTb (
    stationid                    INT NULL,
    commonMulticastAddressIndex  INT NULL,
    commonMulticastAddressNumber NVARCHAR(50) NULL,
    happendate                   NVARCHAR(30) NULL   -- text date-time
);

-- ------------------------------------------------- operators and run log

CREATE TABLE sp_Ope (
    OpeId         INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    OpeName       NVARCHAR(50) NULL,
    OpePwd        NVARCHAR(255) NULL,              -- Argon2id hash (crypto_pwhash_str)
    OpeTrueName   NVARCHAR(50) NULL,
    OpeLink       NVARCHAR(100) NULL,
    Del           INT NOT NULL DEFAULT 0
);
CREATE INDEX ix_sp_Ope_OpeName ON sp_Ope (OpeName);

CREATE TABLE sp_Pow (
    OpeId         INT NULL,
    IsManager     INT NOT NULL DEFAULT 0,
    PowString     NVARCHAR(100) NULL
);
CREATE UNIQUE INDEX ux_sp_Pow_OpeId ON sp_Pow (OpeId);

CREATE TABLE SystemLogInfo (
    LogTime       DATETIME NULL,
    LogInfo       NVARCHAR(200) NULL,
    LogInfo_e     NVARCHAR(200) NULL,
    LogOpeName    NVARCHAR(50) NULL
);
CREATE INDEX ix_SystemLogInfo_LogTime ON SystemLogInfo (LogTime);

-- ----------------------------------------------------------- notification

CREATE TABLE m_Module_Alarm (
    Stationid     INT NULL,
    Moduleid      INT NULL,
    TableName     NVARCHAR(100) NULL,
    OpeTrueName   NVARCHAR(50) NULL,
    OpePhone      NVARCHAR(100) NULL,          -- a PHS number is its three parts joined
    OpeLink       NVARCHAR(100) NULL,
    AlarmState    INT NULL,
    PhoneType     INT NULL,
    PhoneX1       NVARCHAR(20) NULL,
    PhoneX2       NVARCHAR(20) NULL,
    PhoneX3       NVARCHAR(20) NULL
);
CREATE INDEX ix_m_Module_Alarm_Stationid ON m_Module_Alarm (Stationid, Moduleid);

CREATE TABLE m_Config_Phone (
    ID            INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    PhoneType     NVARCHAR(10) NULL,
    PhoneLength   INT NULL,
    PhoneValue    NVARCHAR(20) NULL
);

-- -------------------------------------------------------- generic devices

CREATE TABLE oidlist (
    device        NVARCHAR(100) NULL,
    agent         NVARCHAR(100) NULL,
    _group        NVARCHAR(100) NULL,
    name          NVARCHAR(100) NULL,
    kind          NVARCHAR(20) NULL,
    xmlindex      INT NULL,
    gpindex       INT NULL,
    col           INT NULL,
    _index        INT NULL,
    pid           NVARCHAR(200) NULL,
    oid           NVARCHAR(200) NULL,
    type          NVARCHAR(20) NULL,
    is64bit       NVARCHAR(5) NULL,
    isunsigned    NVARCHAR(5) NULL,
    isfloat       NVARCHAR(5) NULL,
    caption       NVARCHAR(200) NULL,
    unit          NVARCHAR(50) NULL,
    scale         FLOAT NULL,
    dspvalue      NVARCHAR(200) NULL
);
CREATE INDEX ix_oidlist_device ON oidlist (device);

CREATE TABLE othdevlist (
    devname       NVARCHAR(100) NULL,
    ip            NVARCHAR(50) NULL,
    mac           NVARCHAR(100) NULL
);
