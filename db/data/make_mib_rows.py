#!/usr/bin/python3
"""Writes db/data/30-mib-rows.sql: the MIB description rows (mibp, Mibnote,
MibpropertyTb) of every device family. The station's readers, panels, forms
and the trap receiver look objects up in these rows by OID (without the
instance), by NAME and by TABLENAME; keep them in step with the family tables
of core/devices/familytables.cpp.

mibp:    SYNTAX is the ASN.1 type code (2 INTEGER, 4 OCTET STRING, 6 OID,
         64 IpAddress); ACCESS 0 not accessible (table objects), 1 read-only,
         2 read-write; SIMPLE 1 for a scalar; ALARM 1 when the device can alarm
         on it; PROPERTY 1 analog, 2 enumeration, 0 neither.
Mibnote: one row per readable value with its unit and divisor (the raw value
         is divided by it for display).
Run: python3 db/data/make_mib_rows.py
"""
import os

E = "1.3.6.1.4.1.39652.1"
E2 = "1.3.6.1.4.1.72519.1"
HERE = os.path.dirname(os.path.abspath(__file__))

mibp, notes, props = [], [], []


def q(text):
    if text is None:
        return "NULL"
    return "'" + str(text).replace("'", "''") + "'"


class Family:
    def __init__(self, kind, root, first_id):
        self.kind, self.root, self.next_id = kind, root, first_id

    def oid(self, tail):
        return f"{self.root}.{tail}"

    def _id(self):
        self.next_id += 1
        return self.next_id

    def table(self, tail, name, label, label_e):
        """A table object: the registration looks its NAME up by table OID."""
        oid = self.oid(tail)
        parent = oid.rsplit(".", 1)[0]
        mibp.append((self._id(), self.kind, oid, 0, 0, 1, name, label, label_e, parent, 0, 0,
                     0, None, None, name))

    def obj(self, tail, name, label, label_e, syntax=2, access=1, table="", unit=None,
            divisor=1, alarm=0, prop=0, note=None, note_e=None, enum=None):
        oid = self.oid(tail)
        parent = oid.rsplit(".", 1)[0]
        simple = 0 if table else 1
        if enum:
            prop = 2
        ident = self._id()
        mibp.append((ident, self.kind, oid, syntax, access, 1, name, label, label_e, parent,
                     simple, alarm, prop, note, note_e, table))
        notes.append((ident, self.kind, oid, name, label, label_e, unit, divisor, table,
                      note, note_e))
        for value, (meaning, meaning_e) in (enum or {}).items():
            props.append((oid, name, value, meaning, meaning_e))


def scaled(unit, divisor):
    if divisor == 1:
        return f"单位为{unit}", f"Unit: {unit}"
    step = "0.1" if divisor == 10 else "0.01"
    return f"单位为{step}{unit}", f"Unit: {step} {unit}"


def analog(f, tail, name, label, label_e, unit, divisor, table="", access=1):
    note, note_e = scaled(unit, divisor)
    f.obj(tail, name, label, label_e, table=table, unit=unit, divisor=divisor, alarm=1,
          prop=1, access=access, note=note, note_e=note_e)


STATE = {1: ("正常", "Normal"), 2: ("异常", "Abnormal")}
ONOFF = {1: ("开", "On"), 2: ("关", "Off")}


def common():
    f = Family(3, E, 3000)
    f.obj("3.1.1", "commonNELogicalID", "逻辑标识", "Logical ID", syntax=4, access=2)
    f.obj("3.1.2", "commonNEVendor", "生产厂家", "Vendor", syntax=4)
    f.obj("3.1.3", "commonNEModelNumber", "设备型号", "Model number", syntax=4)
    f.obj("3.1.4", "commonNESerialNum", "序列号", "Serial number", syntax=4)
    f.obj("3.1.5", "commonNEVendorInfo", "厂家信息", "Vendor information", syntax=4)
    f.obj("3.1.6", "commonNEStatus", "设备状态", "Device status", syntax=4)
    f.obj("3.1.7", "commonCheckCode", "校验码", "Check code", access=2)
    f.obj("3.1.8", "commonNEAlarmDetectionControl", "告警检测控制", "Alarm detection control",
          access=2, enum={1: ("停止检测", "Stop detection"),
                          2: ("允许检测", "Allow detection"),
                          3: ("复位并允许检测", "Reset and allow detection")})
    f.obj("3.1.9", "commonNetworkAddress", "网络地址", "Network address", syntax=64)
    f.obj("3.1.10", "commonReset", "设备复位", "Device reset", access=2,
          enum={1: ("复位", "Reset")})
    f.obj("3.1.11", "commonTrapCommunityString", "Trap团体名", "Trap community", syntax=4,
          access=2)
    f.obj("3.1.12", "commonTamperStatus", "机盖状态", "Tamper status", alarm=1,
          enum={1: ("正常", "Normal"), 2: ("异常(机盖打开)", "Abnormal (lid open)")})
    analog(f, "3.1.13", "commonInternalTemperature", "机内温度", "Internal temperature",
           "℃", 10)
    f.obj("3.1.14", "commonTime", "设备时间", "Device time", access=2)
    f.obj("3.1.15", "commonVarBindings", "最大变量绑定数", "Maximum variable bindings")
    f.obj("3.1.16", "commonResetCause", "复位原因", "Reset cause",
          enum={1: ("其他", "Other"), 2: ("上电", "Power"), 3: ("命令", "Command"),
                4: ("看门狗", "Watchdog"), 5: ("手动", "Manual")})
    f.obj("3.1.17", "commonCraftStatus", "本地接口状态", "Craft interface status",
          enum={1: ("无本地接口", "No local interface"), 2: ("本地接口", "Local interface")})
    f.obj("3.1.18", "commonDeviceOID", "设备类型", "Device type", syntax=6)
    f.obj("3.1.19", "commonDeviceId", "设备标识", "Device identifier", syntax=4)
    f.obj("3.2.1.1.1", "commonMACAddress", "MAC地址", "MAC address", syntax=4)
    f.obj("3.2.1.1.2", "commonNumberMulticastAddresses", "组播地址数",
          "Number of multicast addresses")
    f.table("3.2.1.1.3", "commonMulticastAddressTable", "组播地址表", "Multicast addresses")
    f.obj("3.2.1.1.3.1.1", "commonMulticastAddressIndex", "组播地址序号",
          "Multicast address index", table="commonMulticastAddressTable")
    f.obj("3.2.1.1.3.1.2", "commonMulticastAddressNumber", "组播地址", "Multicast address",
          syntax=4, access=2, table="commonMulticastAddressTable")
    for arc, name, label, label_e in [
        (1, "commonBackoffPeriod", "退避周期", "Backoff period"),
        (2, "commonACKTimeoutWindow", "应答超时窗口", "ACK timeout window"),
        (3, "commonMaximumMACLayerRetries", "MAC层最大重试次数", "Maximum MAC layer retries"),
        (4, "commonMaxPayloadSize", "最大负载长度", "Maximum payload size"),
        (5, "commonBackoffMinimumExponent", "退避最小指数", "Backoff minimum exponent"),
        (6, "commonBackoffMaximumExponent", "退避最大指数", "Backoff maximum exponent"),
    ]:
        f.obj(f"3.2.1.2.{arc}", name, label, label_e, access=2)
    f.obj("3.2.2.1", "commonReturnPathFrequency", "回传频率", "Return path frequency",
          access=2, unit="kHz")
    f.obj("3.2.2.2", "commonForwardPathFrequency", "下行频率", "Forward path frequency",
          access=2, unit="kHz")
    f.obj("3.2.2.3", "commonProvisionedReturnPowerLevel", "回传功率电平",
          "Provisioned return power level", access=2, unit="dBuV")
    f.obj("3.2.2.4", "commonForwardPathReceiveLevel", "下行接收电平",
          "Forward path receive level", unit="dBuV")
    f.obj("3.2.2.5", "commonMaxReturnPower", "最大回传功率", "Maximum return power",
          access=2, unit="dBuV")
    f.obj("3.3.1.1", "commonPhysAddress", "物理地址", "Physical address", syntax=4)
    f.obj("3.3.1.2", "commonTrapHoldTime", "告警重发间隔", "Trap resend interval", access=2,
          unit="s")
    f.obj("3.3.1.6", "commonAlarmDetail", "告警信息", "Alarm information", syntax=4, access=2)
    f.table("3.3.1.7", "commonAgentTrapTable", "Trap接收表", "Trap receivers")
    t = "commonAgentTrapTable"
    f.obj("3.3.1.7.1.1", "commonAgentTrapIndex", "Trap接收序号", "Trap receiver index",
          table=t)
    f.obj("3.3.1.7.1.2", "commonAgentTrapIP", "Trap接收地址", "Trap receiver address",
          syntax=64, access=2, table=t)
    f.obj("3.3.1.7.1.3", "commonAgentTrapCommunity", "Trap团体名", "Trap community",
          syntax=4, access=2, table=t)
    f.obj("3.3.1.7.1.4", "commonAgentTrapStatus", "Trap接收状态", "Trap receiver status",
          access=2, table=t, enum={1: ("启用", "Enabled"), 2: ("禁用", "Disabled")})
    f.table("3.3.2.2", "commonDeviceInfoTable", "设备信息表", "Device information")
    analog(f, "3.3.2.2.1.12", "commonDeviceInternalTemperature", "机内温度",
           "Internal temperature", "℃", 10, table="commonDeviceInfoTable")
    # Meanings of the alarm states (alarm history, alarm lists).
    for value, meaning, meaning_e in [
        (1, "正常", "Normal"), (2, "极高告警", "HIHI alarm"), (3, "高告警", "HI alarm"),
        (4, "低告警", "LO alarm"), (5, "极低告警", "LOLO alarm"),
        (6, "高离散告警", "Discrete major alarm"), (7, "低离散告警", "Discrete minor alarm"),
        (8, "连接正常", "Connected"), (9, "断开连接", "Disconnected"),
    ]:
        props.append((f"{E}.1.1.1.3", "currentAlarmState", value, meaning, meaning_e))


def otd():
    f = Family(6, E, 6000)
    f.obj("6.2", "otdOptDeviceNumber", "光发模块掩码", "Module slot mask")
    f.table("6.3", "otdOptDeviceTable", "光发模块", "Transmitter modules")
    t = "otdOptDeviceTable"
    f.obj("6.3.1.1", "otdOptDeviceIndex", "模块序号", "Module index", table=t)
    f.obj("6.3.1.2", "otdOptDeviceType", "模块类型", "Module type", syntax=4, table=t)
    f.obj("6.3.1.3", "otdWaveLength", "波长", "Wavelength", table=t, unit="nm")
    f.obj("6.3.1.4", "otdLaserState", "激光器状态", "Laser state", table=t, alarm=1,
          enum=STATE)
    analog(f, "6.3.1.5", "otdInputRFLevel", "输入电平", "Input RF level", "dBuV", 10, t)
    f.obj("6.3.1.6", "otdAGCControl", "增益控制", "Gain control", table=t, access=2,
          enum={1: ("AGC", "AGC"), 2: ("MGC", "MGC")})
    f.obj("6.3.1.7", "otdRFAttenuation", "RF衰减", "RF attenuation", table=t, access=2,
          unit="dB", divisor=10)
    analog(f, "6.3.1.8", "otdLaserTemp", "激光器温度", "Laser temperature", "℃", 10, t)
    analog(f, "6.3.1.9", "otdLaserCurrent", "激光器偏置电流", "Laser bias current", "mA", 10, t)
    analog(f, "6.3.1.10", "otdOpicalOutputPower", "输出光功率", "Optical output power", "dBm",
           10, t)
    analog(f, "6.3.1.11", "otdTecCurrent", "制冷电流", "TEC current", "mA", 10, t)
    f.obj("6.4", "otdFansNumber", "风扇数", "Number of fans")
    f.table("6.5", "otdFansTable", "散热风扇", "Fans")
    t = "otdFansTable"
    f.obj("6.5.1.1", "otdFansIndex", "风扇序号", "Fan index", table=t)
    f.obj("6.5.1.2", "otdFansState", "风扇状态", "Fan state", table=t, alarm=1,
          enum={1: ("正常", "Normal"), 2: ("故障", "Failed")})
    f.obj("6.5.1.3", "otdFansSpeed", "风扇转速", "Fan speed", table=t, unit="rpm")
    f.obj("6.5.1.4", "otdFansSwitch", "风扇开关", "Fan switch", table=t, access=2, enum=ONOFF)
    f.obj("6.5.1.5", "otdFansControlMode", "风扇控制方式", "Fan control mode", table=t)
    f.obj("6.6", "otdDCPowerNumber", "电源数", "Number of power supplies")
    f.table("6.8", "otdDCPowerTable", "直流电源", "DC power supplies")
    t = "otdDCPowerTable"
    f.obj("6.8.1.1", "otdDCPowerIndex", "电源序号", "Power supply index", table=t)
    analog(f, "6.8.1.2", "otdDCPowerVoltage", "电源电压", "DC voltage", "V", 10, t)
    f.obj("6.8.1.3", "otdDCPowerCurrent", "电源电流", "DC current", table=t, unit="mA")
    f.obj("6.8.1.4", "otdDCPowerName", "电源名称", "Power supply name", syntax=4, table=t)
    f.obj("6.9", "otdPlatformModuleMask", "平台模块掩码", "Platform module mask")
    f.table("6.10", "OtdSetPowerTable", "功率设定", "Power settings")
    f.obj("6.10.1.2", "otdPowerSetValue", "输出功率设定值", "Output power setting",
          table="OtdSetPowerTable", access=2, unit="dBm", divisor=10)


def otx():
    f = Family(7, E, 7000)
    f.obj("7.2", "otxModuleNumber", "模块数", "Number of modules")
    f.table("7.3", "otxModuleTable", "光发模块", "Module")
    t = "otxModuleTable"
    f.obj("7.3.1.1", "otxModuleIndex", "模块序号", "Module index", table=t)
    f.obj("7.3.1.2", "otxWaveLengthType", "波长类型", "Wavelength type", syntax=4, table=t)
    f.obj("7.3.1.3", "otxRFMode", "RF模式", "RF mode", table=t,
          note="0为AGC,其他为MGC", note_e="0 AGC, other MGC")
    f.obj("7.3.1.4", "otxLaserState", "激光器状态", "Laser state", table=t, alarm=1,
          enum=ONOFF)
    f.obj("7.3.1.5", "otxModuleState", "模块状态", "Module state", table=t, alarm=1,
          enum=STATE)
    f.obj("7.3.1.6", "otxSBSSetting", "SBS设置", "SBS setting", table=t, access=2,
          unit="dBm", divisor=10)
    f.obj("7.3.1.7", "otxAGCOffset", "AGC偏移", "AGC offset", table=t, access=2, unit="dB",
          divisor=10)
    f.obj("7.3.1.8", "otxModuleType", "模块类型", "Module type", table=t)
    for col, name, label, label_e in [(9, "otxLinkState", "链路状态", "Link state"),
                                      (10, "otxDispersionControl", "色散控制",
                                       "Dispersion control"),
                                      (11, "otxPhaseControl", "相位控制", "Phase control")]:
        f.obj(f"7.3.1.{col}", name, label, label_e, table=t)
    analog(f, "7.3.1.12", "otxInputRFLevel", "输入电平", "Input RF level", "dBuV", 10, t)
    f.obj("7.3.1.13", "otxRFAttenuation", "RF衰减", "RF attenuation", table=t, access=2,
          unit="dB", divisor=10)
    analog(f, "7.3.1.14", "otxLaserCurrent", "激光器电流", "Laser current", "mA", 10, t)
    analog(f, "7.3.1.15", "otxLaserOutputPower", "输出光功率", "Laser output power", "dBm",
           10, t)
    analog(f, "7.3.1.16", "otxLaserTemperature", "激光器温度", "Laser temperature", "℃", 10,
           t)
    analog(f, "7.3.1.17", "otxLaserTecCurrent", "制冷电流", "TEC current", "mA", 10, t)
    f.obj("7.3.1.18", "otxOMISetting", "OMI调整", "OMI adjust", table=t, access=2,
          unit="dB", divisor=10)
    f.obj("7.4", "otxFansNumber", "风扇数", "Number of fans")
    f.table("7.5", "otxFansTable", "散热风扇", "Fans")
    t = "otxFansTable"
    f.obj("7.5.1.1", "otxFansIndex", "风扇序号", "Fan index", table=t)
    f.obj("7.5.1.2", "otxFansState", "风扇状态", "Fan state", table=t, alarm=1,
          enum={1: ("正常", "Normal"), 2: ("故障", "Failed")})
    f.obj("7.5.1.3", "otxFansSpeed", "风扇转速", "Fan speed", table=t, unit="rpm")
    f.obj("7.5.1.4", "otxFansSwitch", "风扇开关", "Fan switch", table=t, access=2, enum=ONOFF)
    f.obj("7.5.1.5", "otxFansControlMode", "风扇控制方式", "Fan control mode", table=t)
    f.obj("7.6", "otxDCPowerNumber", "电源数", "Number of power supplies")
    f.table("7.8", "otxDCPowerTable", "直流电源", "DCPower")
    t = "otxDCPowerTable"
    f.obj("7.8.1.1", "otxDCPowerIndex", "电源序号", "Power supply index", table=t)
    analog(f, "7.8.1.2", "otxDCPowerVoltage", "电源电压", "DC voltage", "V", 10, t)
    f.obj("7.8.1.3", "otxDCPowerCurrent", "电源电流", "DC current", table=t, unit="mA")
    f.obj("7.8.1.4", "otxDCPowerName", "电源名称", "Power supply name", syntax=4, table=t)


def upor():
    f = Family(8, E, 8000)
    f.obj("8.2", "uporDeviceNumber", "光收模块数", "Number of receiver modules")
    f.table("8.3", "uporDeviceTable", "上行光收模块", "Upstream receiver modules")
    t = "uporDeviceTable"
    f.obj("8.3.1.1", "uporDeviceIndex", "模块序号", "Module index", table=t)
    analog(f, "8.3.1.2", "uporOpicalInputPower", "输入光功率", "Optical input power", "dBm",
           10, t)
    f.obj("8.3.1.3", "uporOutputRFAttenuationRange", "RF衰减范围", "RF attenuation range",
          table=t, unit="dB")
    f.obj("8.3.1.4", "uporOutputRFAttenuation", "RF衰减", "RF attenuation", table=t,
          access=2, unit="dB")
    f.obj("8.3.1.5", "uporModuleState", "模块状态", "Module state", table=t, alarm=1,
          enum=STATE)
    f.obj("8.4", "uporDCPowerNumber", "电源数", "Number of power supplies")
    f.table("8.6", "uporDCPowerTable", "直流电源", "DC power supplies")
    t = "uporDCPowerTable"
    analog(f, "8.6.1.2", "uporDCPowerVoltage", "电源电压", "DC voltage", "V", 10, t)
    f.obj("8.6.1.3", "uporDCPowerCurrent", "电源电流", "DC current", table=t, unit="mA")
    f.obj("8.6.1.4", "uporDCPowerName", "电源名称", "Power supply name", syntax=4, table=t)
    f.obj("8.7", "uporPlatformState", "平台状态", "Platform state")


def dor():
    f = Family(9, E, 9000)
    f.obj("9.2", "opRxInputNumber", "输入数", "Number of inputs")
    f.table("9.3", "opRxInputTable", "下行光收模块", "Optical inputs")
    t = "opRxInputTable"
    f.obj("9.3.1.1", "opRxInputIndex", "输入序号", "Input index", table=t)
    analog(f, "9.3.1.2", "dorInputPower", "输入光功率", "Input optical power", "mW", 10, t)
    f.obj("9.3.1.3", "dorInputWavelengthControl", "输入波长", "Input wavelength", table=t,
          access=2, unit="nm")
    f.obj("9.3.1.4", "dorInputStatus", "输入状态", "Input status", table=t, alarm=1,
          enum=STATE)
    f.obj("9.4", "opRxOutputNumber", "输出数", "Number of outputs")
    f.table("9.5", "opRxOutputTable", "RF电平输出模块", "RF outputs")
    t = "opRxOutputTable"
    f.obj("9.5.1.1", "opRxOutputIndex", "输出序号", "Output index", table=t)
    f.obj("9.5.1.2", "dorOutputSwitch", "输出开关", "Output switch", table=t, access=2,
          enum=ONOFF)
    f.obj("9.5.1.3", "dorOutputMode", "输出模式", "Output mode", table=t, access=2,
          enum={1: ("衰减", "Attenuated"), 2: ("恒定电平", "Constant level")})
    analog(f, "9.5.1.4", "dorOutputLevel", "输出电平", "Output level", "dBuV", 10, t)
    f.obj("9.5.1.5", "dorConfigurationOutputLevel", "输出电平设定", "Output level setting",
          table=t, access=2, unit="dBuV", divisor=10)
    f.obj("9.5.1.6", "dorOutputRFlevelatt", "输出衰减", "Output attenuation", table=t,
          unit="dB", divisor=10)
    f.obj("9.5.1.7", "dorConfigurationOutputRFlevelatt", "输出衰减设定",
          "Output attenuation setting", table=t, access=2, unit="dB", divisor=10)
    f.obj("9.5.1.8", "dorOutputAGCState", "AGC状态", "AGC state", table=t)
    f.obj("9.6", "dorDCPowerNumber", "电源数", "Number of power supplies")
    f.table("9.8", "dorDCPowerTable", "直流电源", "DC power supplies")
    t = "dorDCPowerTable"
    f.obj("9.8.1.1", "dorDCPowerIndex", "电源序号", "Power supply index", table=t)
    analog(f, "9.8.1.2", "dorDCPowerVoltage", "电源电压", "DC voltage", "V", 10, t)
    analog(f, "9.8.1.3", "dorDCPowerCurrent", "电源电流", "DC current", "mA", 1, t)
    f.obj("9.8.1.4", "dorDCPowerName", "电源名称", "Power supply name", syntax=4, table=t)
    f.obj("9.9", "opRxReturnNumber", "回传数", "Number of return paths")
    f.table("9.10", "opRxreturnTable", "回传模块", "Return paths")
    t = "opRxreturnTable"
    f.obj("9.10.1.1", "opRxReturnIndex", "回传序号", "Return path index", table=t)
    analog(f, "9.10.1.2", "doroutputpower", "回传输出光功率", "Return optical power", "dBm",
           10, t)
    analog(f, "9.10.1.3", "dorbias", "回传偏置电流", "Return bias current", "mA", 1, t)


def fn():
    f = Family(10, E, 10000)
    f.table("10.3", "fnReturnLaserTable", "光站上行光发模块", "Return lasers")
    t = "fnReturnLaserTable"
    analog(f, "10.3.1.3", "fnReturnLaserCurrent", "上行激光器电流", "Return laser current",
           "mA", 10, t)
    f.obj("10.3.1.4", "FnReturnLaserWaveLength", "上行波长", "Return wavelength", table=t,
          unit="nm")
    analog(f, "10.3.1.5", "fnReturnLaserOpticalPower", "上行光功率", "Return optical power",
           "dBm", 10, t)
    f.table("10.5", "fnOpticalReceiverTable", "光站下行光收模块", "Optical receivers")
    analog(f, "10.5.1.2", "FnOpticalReceiverPower", "接收光功率", "Received optical power",
           "dBm", 10, "fnOpticalReceiverTable")
    f.table("10.8", "fnRFActiveTable", "光站RF工作通道", "Active RF channels")
    t = "fnRFActiveTable"
    analog(f, "10.8.1.2", "fnRFActiveOutputLevel", "RF输出电平", "RF output level", "dBuV",
           10, t)
    analog(f, "10.8.1.3", "fnRFActiveCurrent", "RF工作电流", "RF active current", "mA", 1, t)
    f.obj("10.8.1.4", "fnRFActiveControlLevel", "RF控制电平", "RF control level", table=t,
          access=2, unit="dB", divisor=10)
    f.table("10.11", "fnRFPortTable", "光站RF端口", "RF ports")
    analog(f, "10.11.1.2", "fnRFPortOutputRFLevel", "端口输出电平", "Port output level",
           "dBuV", 10, "fnRFPortTable")
    f.table("10.13", "fnABSwitchTable", "光站AB开关", "A/B switches")
    f.obj("10.13.1.3", "fnABSwitchControl", "AB开关控制", "A/B switch control",
          table="fnABSwitchTable", access=2,
          enum={1: ("A路", "Path A"), 2: ("B路", "Path B"), 3: ("自动", "Automatic")})
    f.table("10.19", "fnDCPowerTable", "直流电源", "DC power supplies")
    t = "fnDCPowerTable"
    analog(f, "10.19.1.2", "fnDCPowerVoltage", "电源电压", "DC voltage", "V", 10, t)
    f.obj("10.19.1.3", "fnDCPowerCurrent", "电源电流", "DC current", table=t, unit="mA")


def oa():
    f = Family(11, E, 11000)
    analog(f, "11.2", "OaOutputOpticalPower", "输出光功率", "Output optical power", "dBm", 10)
    analog(f, "11.3", "OaInputOpticalPower", "输入光功率", "Input optical power", "dBm", 10)
    f.table("11.4", "OaPumpTable", "激光泵模块", "Pump")
    t = "OaPumpTable"
    f.obj("11.4.1.1", "OaPumpIndex", "泵浦序号", "Pump index", table=t)
    analog(f, "11.4.1.2", "OaPumpBIAS", "泵浦偏置电流", "Pump bias current", "mA", 10, t)
    analog(f, "11.4.1.3", "OaPumpTEC", "泵浦制冷电流", "Pump TEC current", "A", 100, t)
    analog(f, "11.4.1.4", "OaPumpTemp", "泵浦温度", "Pump temperature", "℃", 10, t)
    f.obj("11.5", "OaDCPowerNumber", "电源数", "Number of power supplies")
    f.table("11.7", "OaDCPowerTable", "直流电源", "DCPower")
    t = "OaDCPowerTable"
    f.obj("11.7.1.1", "OaDCPowerIndex", "电源序号", "Power supply index", table=t)
    analog(f, "11.7.1.2", "OaDCPowerVoltage", "电源电压", "DC voltage", "V", 10, t)
    f.obj("11.7.1.3", "OaDCPowerCurrent", "电源电流", "DC current", table=t, unit="mA")
    f.obj("11.7.1.4", "OaDCPowerName", "电源名称", "Power supply name", syntax=4, table=t)
    f.obj("11.8", "OaPumpMask", "泵浦掩码", "Pump mask")
    analog(f, "11.9", "OaReverseOutputPower", "反向输出光功率", "Reverse output power", "dBm",
           10)
    analog(f, "11.10", "OaReverseInputPower", "反向输入光功率", "Reverse input power", "dBm",
           10)
    f.obj("11.11", "OaOutputPowerSetting", "输出光功率设定", "Output power setting", access=2,
          unit="dBm", divisor=10)


def add():
    f = Family(12, E, 12000)
    f.table("12.4", "addRFPortTable", "RF端口", "RF ports")
    analog(f, "12.4.1.2", "addRFPortOutputLevel", "端口输出电平", "Port output level", "dBuV",
           10, "addRFPortTable")
    f.table("12.10", "addDCPowerTable", "直流电源", "DC power supplies")
    analog(f, "12.10.1.2", "addDCPowerVoltage", "电源电压", "DC voltage", "V", 10,
           "addDCPowerTable")
    f.obj("12.11.2", "addRFAttenuation", "RF衰减", "RF attenuation", access=2, unit="dB")
    f.obj("12.11.3", "addRFEqualization", "RF均衡", "RF equalization", access=2, unit="dB")
    f.obj("12.11.4", "addRFReturnAttenuation", "回传衰减", "Return attenuation", access=2,
          unit="dB")


def oc():
    f = Family(20, E, 20000)
    f.table("20.3", "OcInputTable", "光接收通道", "Optical inputs")
    analog(f, "20.3.1.2", "OcInputPower", "接收光功率", "Input optical power", "dBm", 10,
           "OcInputTable")
    f.table("20.5", "OcOutputTable", "光发射通道", "Optical outputs")
    analog(f, "20.5.1.2", "OcOutputPower", "输出光功率", "Output optical power", "dBm", 10,
           "OcOutputTable")
    f.table("20.8", "OcSwitchTable", "光通道开关", "Channel switches")
    f.obj("20.8.1.2", "OcSwitchState", "开关状态", "Switch state", table="OcSwitchTable",
          access=2, enum=ONOFF)
    f.table("20.12", "OcDCPowerTable", "光开关电源", "DC power supplies")
    analog(f, "20.12.1.2", "OcDCPowerVoltage", "电源电压", "DC voltage", "V", 10,
           "OcDCPowerTable")


def switches():
    """The optical and RF switch rows exactly as the main window rewrites them
    at every start (same ids for both kinds)."""
    for kind, prefix, rows in [
        (15, "osw", [(422, "4.1.2", "InputA", "主输入光功率", "主输入功率", "dBm"),
                     (423, "4.1.3", "InputB", "辅输入光功率", "辅输入功率", "dBm"),
                     (424, "4.1.4", "Output1", "输出1光功率", "输出1光功率", "dBm"),
                     (425, "4.1.5", "Output2", "输出2光功率", "输出2光功率", "dBm"),
                     (426, "7.1.2", "DCPowerVoltage", "直流电源电压", "直流电源电压", "V")]),
        (16, "RFsw", [(421, "4.1.1", "UnitTemp", "机箱温度", "机箱温度", "摄氏度"),
                      (422, "4.1.2", "InputA", "主输入光功率", "主输入功率", "dBm"),
                      (423, "4.1.3", "InputB", "辅输入光功率", "辅输入功率", "dBm"),
                      (424, "4.1.4", "Output1", "输出1光功率", "输出1光功率", "dBm"),
                      (425, "4.1.5", "Output2", "输出2光功率", "输出2光功率", "dBm"),
                      (426, "7.1.2", "DCPowerVoltage", "直流电源电压", "直流电源电压", "V")]),
    ]:
        for ident, tail, suffix, label, note_label, unit in rows:
            oid = f"{E}.{kind}.{tail}"
            name = prefix + suffix
            table = prefix + ("ChannelTable" if tail.startswith("4.") else "DCPowerTable")
            step_unit = "0.1摄氏度" if unit == "摄氏度" else "0.1" + unit
            mibp.append((ident, kind, oid, 2, 1, 1, name, label, name, oid.rsplit(".", 1)[0],
                         0, 1, 1, "单位为" + step_unit, None, table))
            notes.append((ident - 10, kind, oid, name, note_label, name, unit, 10, table,
                          "单位为" + unit, None))


def vandrel():
    f = Family(-2, E2, 90000)
    for tail, name, label, label_e, unit, div in [
        ("3.7", "vdDeviceTemperature", "机箱温度", "Device temperature", "℃", 10),
        ("3.8", "vdLaserCurrent", "激光器电流", "Laser current", "mA", 1),
        ("3.9", "vdLaserTemperature", "激光器温度", "Laser temperature", "℃", 10),
        ("3.10", "vdInputRFLevel", "输入电平", "Input RF level", "dB", 10),
        ("3.11", "vdCompositeRFLevel", "复合RF电平", "Composite RF level", "dB", 10),
        ("3.12", "vdOpticalPower1", "端口1光功率", "Optical power P1", "dBm", 10),
        ("3.13", "vdOpticalPower2", "端口2光功率", "Optical power P2", "dBm", 10),
        ("3.14", "vdTecCurrent", "制冷电流", "TEC current", "mA", 1),
        ("3.30", "vdPower5V", "+5V电源", "+5V supply", "V", 10),
        ("3.31", "vdPower12V", "+12V电源", "+12V supply", "V", 10),
        ("3.32", "vdPower24V", "+24V电源", "+24V supply", "V", 10),
        ("3.33", "vdPowerN5V", "-5V电源", "-5V supply", "V", 10),
        ("3.34", "vdPowerN12V", "-12V电源", "-12V supply", "V", 10),
    ]:
        f.obj(tail, name, label, label_e, unit=unit, divisor=div)
    for tail, name, label, label_e, unit, div in [
        ("3.15", "vdRFAttenuation", "RF衰减", "RF attenuation", "dB", 10),
        ("3.16", "vdOMI", "OMI", "OMI", "dB", 10),
        ("3.18", "vdSBS", "SBS", "SBS", "dBm", 10),
        ("3.20", "vdGain", "增益", "Gain", "V", 10),
        ("3.21", "vdPhase", "相位", "Phase", "V", 10),
        ("3.22", "vdSlope", "斜率", "Slope", "V", 10),
    ]:
        f.obj(tail, name, label, label_e, access=2, unit=unit, divisor=div)
    f.obj("3.17", "vdAGCMode", "AGC模式", "AGC mode", access=2,
          enum={1: ("手动", "Manual"), 2: ("CW", "CW"), 3: ("视频", "Video")})
    f.obj("3.19", "vdFiberDispersion", "光纤色散控制", "Fiber dispersion control", access=2,
          enum={1: ("关", "OFF"), 2: ("开", "ON")})
    f.obj("3.24", "vdKeyState", "钥匙状态", "Key state")
    f.obj("3.25", "vdPumpState", "泵浦状态", "Pump state", access=2,
          enum={1: ("关闭", "Off"), 2: ("开启", "On")})


def sql():
    out = ["-- MIB description rows of every device family (written by make_mib_rows.py).",
           "DELETE FROM mibp;", "DELETE FROM Mibnote;", "DELETE FROM MibpropertyTb;"]
    for r in mibp:
        out.append("INSERT INTO mibp (ID, SORT_INDEX, OID, SYNTAX, ACCESS, STATUS, NAME, LALBEL, "
                   "LALBELe, PARENTOID, SIMPLE, ALARM, PROPERTY, ANNOTATION, annotatione, "
                   "TABLENAME) VALUES (" + ", ".join(
                       q(v) if isinstance(v, str) or v is None else str(v) for v in r) + ");")
    for r in notes:
        out.append("INSERT INTO Mibnote (ID, SORT_INDEX, Oid, NAME, LALBEL, LALBELe, basalunit, "
                   "divisionvalue, tablename, annotation, annotatione) VALUES (" + ", ".join(
                       q(v) if isinstance(v, str) or v is None else str(v) for v in r) + ");")
    for r in props:
        out.append("INSERT INTO MibpropertyTb (oid, name, numvalue, meaning, meaninge) VALUES ("
                   + ", ".join(q(v) if isinstance(v, str) else str(v) for v in r) + ");")
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    for build in (common, otd, otx, upor, dor, fn, oa, add, oc, switches, vandrel):
        build()
    with open(os.path.join(HERE, "30-mib-rows.sql"), "w", encoding="utf-8") as f:
        f.write(sql())
