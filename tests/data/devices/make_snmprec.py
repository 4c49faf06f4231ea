#!/usr/bin/python3
"""Writes the .snmprec files of the simulated devices (one per live family,
plus a few variants that the tests need). Run it from anywhere; the files are
written beside it, records sorted by OID as snmpsim expects.

Tags: 2 INTEGER, 4 OCTET STRING, 4x OCTET STRING in hex, 6 OID, 64 IpAddress,
66 Gauge32, 67 TimeTicks.
"""
import os

E = "1.3.6.1.4.1.39652.1"
E2 = "1.3.6.1.4.1.72519.1"
HERE = os.path.dirname(os.path.abspath(__file__))


class Device:
    def __init__(self):
        self.rec = {}

    def put(self, oid, tag, value):
        self.rec[oid] = (tag, value)

    def i(self, oid, value):
        self.put(oid, "2", str(value))

    def s(self, oid, value):
        self.put(oid, "4", value)

    def x(self, oid, hexvalue):
        self.put(oid, "4x", hexvalue)

    def o(self, oid, value):
        self.put(oid, "6", value)

    def ip(self, oid, value):
        self.put(oid, "64", value)

    def row(self, table, row, columns):
        """columns: {column: (tag, value)}"""
        for col, (tag, value) in columns.items():
            self.put(f"{table}.1.{col}.{row}", tag, str(value))

    def write(self, name):
        def key(oid):
            return [int(a) for a in oid.split(".")]

        path = os.path.join(HERE, name + ".snmprec")
        with open(path, "w", encoding="utf-8") as f:
            for oid in sorted(self.rec, key=key):
                tag, value = self.rec[oid]
                f.write(f"{oid}|{tag}|{value}\n")


def I(v):
    return ("2", v)


def S(v):
    return ("4", v)


def system_group(d, descr, uptime=1234567):
    d.s("1.3.6.1.2.1.1.1.0", descr)
    d.o("1.3.6.1.2.1.1.2.0", E)
    d.put("1.3.6.1.2.1.1.3.0", "67", str(uptime))
    d.s("1.3.6.1.2.1.1.5.0", descr.split()[0])


def common_groups(d, kind, model, serial, logical, temp, device_id, trap_rows,
                  class_one=False):
    """Identity and admin group E.3.1, trap receivers E.3.3.1.7, internal
    temperature E.3.3.2.2.1.12.1; class-one devices also answer the backoff
    and RF groups and the multicast table."""
    a = E + ".3.1"
    d.s(a + ".1.0", logical)
    d.s(a + ".2.0", "Morvane Photonics")
    d.s(a + ".3.0", model)
    d.s(a + ".4.0", serial)
    d.s(a + ".5.0", "Morvane Photonics Co. Ltd, HFC division")
    d.x(a + ".6.0", "00")
    d.i(a + ".7.0", 0)
    d.i(a + ".8.0", 2)
    d.ip(a + ".9.0", "192.168.10.10")
    d.i(a + ".10.0", 1)
    d.s(a + ".11.0", "public")
    d.i(a + ".12.0", 1)
    d.i(a + ".13.0", temp // 10)
    d.i(a + ".14.0", 1)
    d.i(a + ".15.0", 32)
    d.i(a + ".16.0", 2)
    d.i(a + ".17.0", 1)
    d.o(a + ".18.0", f"{E}.{kind}")
    d.s(a + ".19.0", device_id)
    d.x(E + ".3.3.1.6.0", "0000000000000000")
    t = E + ".3.3.1.7"
    for index, address, community, status in trap_rows:
        d.row(t, index, {1: I(index), 2: ("64", address), 3: S(community), 4: I(status)})
    d.i(E + ".3.3.2.2.1.12.1", temp)
    if class_one:
        for arc, v in enumerate([8, 50, 3, 255, 2, 6], start=1):
            d.i(f"{E}.3.2.1.2.{arc}.0", v)
        for arc, v in enumerate([30000, 550000, 25, 60, 45], start=1):
            d.i(f"{E}.3.2.2.{arc}.0", v)
        m = E + ".3.2.1.1.3"
        d.row(m, 1, {1: I(1), 2: ("4x", "01005E000001")})
        d.row(m, 2, {1: I(2), 2: ("4x", "01005E0000FB")})


def enable(bits):
    """bits: four characters in the order LOLO, LO, HI, HIHI."""
    return "%02X" % int(bits, 2)


def analog(d, param, hihi, hi, lo, lolo, deadband=5, bits="1111", state=1):
    n = len(param.split("."))  # length arc: arcs of an OID under E
    for col, (tag, value) in {
        1: ("6", param), 2: ("4x", enable(bits)), 3: ("2", state), 4: ("2", hihi),
        5: ("2", hi), 6: ("2", lo), 7: ("2", lolo), 8: ("2", deadband),
    }.items():
        d.put(f"{E}.1.1.1.{col}.{n}.{param}", tag, str(value))


def discrete(d, param, value, enabled=1, state=1):
    n = len(param.split("."))
    for col, (tag, v) in {1: ("6", param), 2: ("2", value), 3: ("2", enabled),
                          4: ("2", state)}.items():
        d.put(f"{E}.1.2.1.{col}.{n}.{param}.{value}", tag, str(v))


TRAPS = [(1, "192.168.10.2", "public", 1), (2, "192.168.10.3", "public", 2)]


def otd():
    d = Device()
    system_group(d, "OTD-4712 1310nm direct modulation transmitter")
    common_groups(d, 6, "OTD-4712", "OTD4712-0601", "otd-0601", 285, "MV-OTD-0601", TRAPS)
    e = E + ".6"
    d.i(e + ".2.0", 1)  # module slot mask: slot 1
    d.row(e + ".3", 1, {1: I(1), 2: S("CATV"), 3: I(1310), 4: I(1), 5: I(780), 6: I(1),
                        7: I(0), 8: I(250), 9: I(452), 10: I(100), 11: I(35)})
    d.i(e + ".4.0", 2)
    for r, speed in ((1, 3200), (2, 3150)):
        d.row(e + ".5", r, {1: I(r), 2: I(1), 3: I(speed), 4: I(1), 5: I(0)})
    d.i(e + ".6.0", 2)
    for r, (v, c, name) in enumerate([(52, 120, "+5V"), (243, 310, "+24V")], start=1):
        d.row(e + ".8", r, {1: I(r), 2: I(v), 3: I(c), 4: S(name)})
    p = e + ".3.1"
    analog(d, p + ".5.1", 1000, 900, 700, 600)
    analog(d, p + ".8.1", 400, 350, 150, 100)
    analog(d, p + ".9.1", 800, 700, 200, 100)
    analog(d, p + ".10.1", 130, 120, 80, 70)
    analog(d, p + ".11.1", 150, 120, -120, -150)
    analog(d, e + ".8.1.2.1", 60, 55, 45, 40, bits="0110")
    analog(d, e + ".8.1.2.2", 270, 260, 220, 210)
    analog(d, E + ".3.3.2.2.1.12.1", 650, 550, 0, -100)
    discrete(d, e + ".5.1.2.1", 2)
    discrete(d, e + ".5.1.2.2", 2)
    d.write("otd")


def otx(name="otx", fans=2, supplies=2):
    d = Device()
    system_group(d, "OTX-1550 1550nm external modulation transmitter")
    common_groups(d, 7, "OTX-1550", "OTX1550-0702", "otx-0702", 312, "MV-OTX-0702", TRAPS)
    e = E + ".7"
    d.i(e + ".2.0", 2)
    for r, (level, cur, pwr, temp, tec) in enumerate(
            [(800, 1205, 90, 250, 320), (795, 1190, 89, 251, 318)], start=1):
        d.row(e + ".3", r, {1: I(r), 2: S("1550nm"), 3: I(0), 4: I(1), 5: I(1), 6: I(160),
                            7: I(0), 8: I(1), 9: I(0), 10: I(0), 11: I(0), 12: I(level),
                            13: I(0), 14: I(cur), 15: I(pwr), 16: I(temp), 17: I(tec),
                            18: I(35)})
    d.i(e + ".4.0", fans)
    for r in range(1, fans + 1):
        d.row(e + ".5", r, {1: I(r), 2: I(1), 3: I(3000 + r), 4: I(1), 5: I(0)})
    d.i(e + ".6.0", supplies)
    for r, (v, c, nm) in enumerate([(51, 800, "+5V"), (-50, 300, "-5V")][:supplies], start=1):
        d.row(e + ".8", r, {1: I(r), 2: I(v), 3: I(c), 4: S(nm)})
    p = e + ".3.1"
    for r in (1, 2):
        analog(d, f"{p}.12.{r}", 900, 850, 750, 700)
        analog(d, f"{p}.14.{r}", 1500, 1400, 900, 800)
        analog(d, f"{p}.15.{r}", 110, 100, 80, 70)
        analog(d, f"{p}.16.{r}", 400, 350, 150, 100)
    analog(d, e + ".8.1.2.1", 60, 55, 45, 40)
    analog(d, E + ".3.3.2.2.1.12.1", 650, 550, 0, -100)
    discrete(d, e + ".5.1.2.1", 2)
    d.write(name)


def dor(name="dor", model="DOR-8604", supplies=2, outputs=2, returns=1):
    d = Device()
    system_group(d, model + " downstream optical receiver")
    common_groups(d, 9, model, "DOR-0903", "dor-0903", 265, "MV-DOR-0903", TRAPS,
                  class_one=True)
    e = E + ".9"
    d.i(e + ".2.0", 2)
    for r, (pw, wl) in enumerate([(12, 1310), (8, 1550)], start=1):
        d.row(e + ".3", r, {1: I(r), 2: I(pw), 3: I(wl), 4: I(1)})
    d.i(e + ".4.0", outputs)
    for r in (1, 2):
        d.row(e + ".5", r, {1: I(r), 2: I(1), 3: I(1), 4: I(1080 - r), 5: I(1080),
                            6: I(40), 7: I(40), 8: I(0)})
    d.i(e + ".6.0", supplies)
    for r, (v, c, nm) in enumerate([(51, 450, "+5V"), (241, 820, "+24V")], start=1):
        d.row(e + ".8", r, {1: I(r), 2: I(v), 3: I(c), 4: S(nm)})
    d.i(e + ".9.0", returns)
    d.row(e + ".10", 1, {1: I(1), 2: I(20), 3: I(35)})
    p = e + ".3.1"
    for r in (1, 2):
        analog(d, f"{p}.2.{r}", 25, 20, 3, 1)
    analog(d, e + ".5.1.4.1", 1150, 1120, 1000, 950)
    analog(d, e + ".8.1.2.1", 60, 55, 45, 40)
    analog(d, e + ".8.1.2.2", 270, 260, 220, 210)
    analog(d, E + ".3.3.2.2.1.12.1", 650, 550, 0, -100)
    discrete(d, p + ".4.1", 2)
    discrete(d, p + ".4.2", 2, enabled=2)
    d.write(name)


def oa():
    d = Device()
    system_group(d, "KQB-7340-20 erbium doped fibre amplifier")
    common_groups(d, 11, "KQB-7340-20", "KQB7340-1104", "oa-1104", 298, "MV-OA-1104", TRAPS)
    e = E + ".11"
    d.i(e + ".2.0", 200)
    d.i(e + ".3.0", 30)
    d.i(e + ".5.0", 2)
    for r, v in ((1, 51), (2, -51)):
        d.row(e + ".7", r, {1: I(r), 2: I(v), 3: I(900), 4: S("+5V" if v > 0 else "-5V")})
    d.i(e + ".8.0", 5)  # pumps fitted in slots 1 and 3
    for r, (bias, tec, temp) in ((1, (3120, 45, 250)), (3, (2980, 41, 252))):
        d.row(e + ".4", r, {1: I(r), 2: I(bias), 3: I(tec), 4: I(temp)})
    d.i(e + ".9.0", 185)
    d.i(e + ".10.0", 25)
    d.i(e + ".11.0", 200)
    analog(d, e + ".2.0", 220, 210, 180, 170)
    analog(d, e + ".3.0", 100, 80, -30, -50)
    analog(d, E + ".3.3.2.2.1.12.1", 650, 550, 0, -100)
    for r in (1, 3):
        analog(d, f"{e}.4.1.2.{r}", 4500, 4000, 1000, 500)
        analog(d, f"{e}.4.1.4.{r}", 400, 350, 150, 100)
    analog(d, e + ".7.1.2.1", 60, 55, 45, 40)
    d.write("oa")


def osw():
    d = Device()
    system_group(d, "KUVM201 2x1 optical protection switch")
    # Receivers 1 and 2 were removed on the device; the rows left are 3 and 7.
    common_groups(d, 15, "KUVM201-A", "KUVM201-1505", "osw-1505", 280, "MV-OSW-1505",
                  [(3, "192.168.10.2", "public", 1), (7, "192.168.10.9", "private", 2)])
    e = E + ".15"
    d.i(e + ".2.0", 3)
    d.i(e + ".3.0", 50)
    d.row(e + ".4", 1, {1: I(1), 2: I(-35), 3: I(-42), 4: I(-38), 5: I(-400)})
    d.row(e + ".7", 1, {1: I(1), 2: I(120)})
    d.row(e + ".7", 2, {1: I(2), 2: I(121)})
    analog(d, e + ".4.1.2.1", 50, 20, -100, -150)
    analog(d, e + ".7.1.2.1", 130, 125, 115, 110)
    d.write("osw")


def rfsw():
    d = Device()
    system_group(d, "RFS-2x1 RF protection switch")
    common_groups(d, 16, "RFS-2X1", "RFS2X1-1606", "rfsw-1606", 275, "MV-RFSW-1606",
                  [(1, "192.168.10.2", "public", 1)])
    e = E + ".16"
    d.i(e + ".2.0", 1)
    d.i(e + ".3.0", 500)
    d.row(e + ".4", 1, {1: I(285), 2: I(810), 3: I(805), 4: I(790), 5: I(0)})
    d.row(e + ".7", 1, {1: I(1), 2: I(241)})
    d.row(e + ".7", 2, {1: I(2), 2: I(239)})
    analog(d, e + ".4.1.2.1", 950, 900, 700, 650)
    d.write("rfsw")


def vandrel():
    d = Device()
    system_group(d, "Vandrel 6800 1550nm transmitter")
    f = lambda tail: E2 + "." + tail
    d.x(f("3.43.0"), "24")
    for arc in (3, 4, 5, 6):
        d.i(f(f"10.{arc}.0"), 1)
    d.i(f("3.7.0"), 312)
    for arc, v in zip(range(8, 15), [95, 250, 180, 175, 90, 88, 320]):
        d.i(f(f"3.{arc}.0"), v)
    for arc, v in zip(range(15, 23), [-20, 35, 2, 170, 1, 5, -3, 10]):
        d.i(f(f"3.{arc}.0"), v)
    d.i(f("3.24.0"), 2)
    d.i(f("3.25.0"), 2)
    for arc, v in zip(range(28, 35), [0, 0, 51, 121, 241, -50, -120]):
        d.i(f(f"3.{arc}.0"), v)
    for arc, v in zip(range(35, 43), ["FFE0", "0000", "0200", "00", "0FFE", "0000", "0002",
                                      "00"]):
        d.x(f(f"3.{arc}.0"), v)
    d.write("vandrel")


if __name__ == "__main__":
    otd()
    otx()
    otx("otx-nofans", fans=0, supplies=0)
    dor()
    dor("dor-9924", model="JXN-9924", supplies=0, outputs=2, returns=1)
    oa()
    osw()
    rfsw()
    vandrel()
