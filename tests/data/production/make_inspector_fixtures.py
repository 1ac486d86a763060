#!/usr/bin/env python3
"""Writes the raw download images of the log inspector tests and, from the page layouts alone,
the listings the inspectors and the page dump must give for them (the golden files). Run from
this folder; the outputs are committed."""

def le(v, n):
    return bytes((v >> (8 * i)) & 0xFF for i in range(n))

def page0(typ, serial, status, period, total, trips):
    p = bytearray(256)
    p[0] = typ
    p[1] = 33
    p[2:5] = le(serial, 3)
    p[5] = status
    p[6:8] = le(period, 2)
    p[8:12] = le(total, 4)
    p[16] = trips
    p[25:32] = bytes([0x14, 0x18, 0x03, 0x07, 0x0D, 0x05, 0x08])
    p[32] = 1      # channel 1 probe
    p[62] = 0xC1   # its mode
    p[125] = 0x1B  # last reset
    p[131] = 7
    p[134] = 1
    return bytes(p)

def page1():
    p = bytearray(256)
    p[0] = 5
    p[1] = 6
    p[2:6] = bytes([0xA0, 0xE8, 0x03, 0x40])
    p[29:29 + 12] = b"ALARM ONE   "
    p[91:91 + 10] = b"Technician"
    p[100] = 13    # a CR inside the user text
    p[101] = 10
    p[102] = 9
    p[157:165] = b"SECRET01"
    p[165:173] = b"WRITEPW2"
    return bytes(p)

def cal_page(first):
    p = bytearray(256)
    for b in range(5):
        at = 51 * b
        name = (first if b == 0 else b"Channel").ljust(16)
        p[at:at + 16] = name
        p[at + 16:at + 22] = b"Ch".ljust(6)
        p[at + 38:at + 44] = b"C".ljust(6)
        p[at + 44] = 0x20 + b
        p[at + 45] = 0x30 + b
        p[at + 46] = 2
    return bytes(p)

def memory_page(n):
    return bytes((n * 7 + i) & 0xFF for i in range(256))

HEADER2 = b"File created            | 27/12/2026 02:00:00"
RULE = b"-" * 60

def v3(first_line, first, last, p0, p1, cal, memory):
    out = first_line + b"\r\n" + HEADER2 + b"\r\n" + RULE + b"\r\n"
    out += le(first, 4) + le(last, 4) + p0 + p1
    for c in cal:
        out += c
    for m in memory:
        out += m
    return out

# --- the listing, from the page maps -----------------------------------------------------
P0 = {1: "Logtype", 2: "Firmware#", 3: "Serial#", 6: "LogStatus", 7: "Period", 9: "TotSamps",
      13: "Logtime", 17: "Trips", 18: "Start", 22: "Stop", 26: "LastProgDT", 27: "Year",
      28: "Month", 29: "Day", 30: "Hour", 31: "Min", 32: "Sec", 63: "Modes1", 78: "Rmodes16",
      93: "Raddress1", 108: "MemSize", 109: "PrtAll", 117: "WindDirInc", 119: "T1AvgTime",
      120: "AvgSubInt", 121: "Alarmstatus", 122: "AirPComp1", 123: "AirPComp2",
      124: "BattAtoD", 126: "LastReset", 129: "StartCond"}
for n in range(1, 16):
    P0[32 + n] = "Probe%d" % n
for n in range(16, 31):
    P0[32 + n] = "Rprobe%d" % n
P0_DUMP = {132: "PalmBadSams", 135: "Fast Baud"}
P1 = {1: "Std Baud", 2: "Dload Baud", 27: "Alarm Wait", 28: "AlmRptsec", 29: "#Almretry",
      30: "AlarmStr1", 60: "AlarmStr2", 90: "Major", 91: "Minor", 92: "User", 153: "AlarmDir",
      154: "RefCalGain", 155: "RefCalMSB", 156: "PagStrWait", 157: "SysType"}
for k in range(1, 7):
    P1[3 + 4 * (k - 1)] = "Alarm%d" % k
P1_DUMP = {158: "ROPassWD", 166: "RWPassWD"}

def cal_names(page, inspector):
    offsets = {1: "Long", 17: "Short", 23: "CalOff", 27: "CalGain", 31: "ScOff", 35: "ScGain",
               39: "Units", 45: "Comp_2N"}
    if page == 2 and not inspector:
        offsets.update({46: "Comp2", 47: "Dp_Vr4"})
    names = {}
    for k in range(1, 6):
        for off, suffix in offsets.items():
            names[51 * (k - 1) + off] = "Ch%d%s" % (5 * (page - 2) + k, suffix)
    return names

def names_of(page, inspector):
    if page == 0:
        return dict(P0) if inspector else {**P0, **P0_DUMP}
    if page == 1:
        return dict(P1) if inspector else {**P1, **P1_DUMP}
    return cal_names(page, inspector)

CHR = {0: "Nul   ", 13: "CR    ", 10: "LF    ", 9: "Tab   "}

def listing(data, page, inspector):
    names = names_of(page, inspector)
    out = b""
    for i, v in enumerate(data, 1):
        line = ("%3d" % i).encode() + b"     "
        if page == 1 and 158 <= i <= 173:
            line += b"*     ***     **     "
        else:
            line += CHR[v].encode() if v in CHR else bytes([v]) + b"     "
            line += ("%3d" % v).encode() + b"     " + ("%02X" % v).encode() + b"     "
        if i <= 256:
            line += names.get(i, "").encode()
        out += line + b"\r"
    return out

def summary(p0):
    serial = p0[2] | p0[3] << 8 | p0[4] << 16
    out = b"Logtype: %d\r\n" % p0[0]
    out += b"Firmware: %.1f\r\n" % (p0[1] / 10)
    out += b"Serial Number: " + str(serial).rjust(7, "0").encode() + b"\r\n"
    out += b"Log Status: %d\r\n" % p0[5]
    out += b"Period: %d\r\n" % (p0[6] | p0[7] << 8)
    out += b"Total Samples: %d\r\n" % int.from_bytes(p0[8:12], "little")
    out += b"Trips: %d\r\n" % p0[16]
    return out

def logview(first_line, first, last, p0, p1, cal2, pages):
    out = first_line + b"\r" + HEADER2 + b"\r" + RULE + b"\r"
    out += b"First sample: %d\r" % first + b"Last sample: %d\r" % last
    out += summary(p0)
    out += b"Page 0 (1st Configuration)\r" + listing(p0, 0, True)
    out += b"Page 1 (2nd Configuration)\r" + listing(p1, 1, True)
    out += b"Page 2 (1st Calibration)\r" + listing(cal2, 2, True)
    for n, data in pages:
        vals = [data[i] if i < len(data) else 0 for i in range(16)]
        out += b"Page %d   " % n + b",".join(b"%3d" % v for v in vals) + b"\r\n"
    return out

def write(name, data):
    with open(name, "wb") as f:
        f.write(data)

# Type 60: calibration page 2, memory pages 3 to 25 (the summary stops at 20).
t60_p0 = page0(60, 1234, 1, 600, 500, 3)
t60_p1 = page1()
t60_cal = cal_page(b"Air Temp")
t60_mem = [memory_page(n) for n in range(3, 26)]
write("type60.log", v3(b"DATALOGGER v3.0 Z3 DATAFILE:", 1, 500, t60_p0, t60_p1, [t60_cal],
                       t60_mem))
write("type60_logview.txt",
      logview(b"DATALOGGER v3.0 Z3 DATAFILE:", 1, 500, t60_p0, t60_p1, t60_cal,
              [(n, memory_page(n)) for n in range(3, 21)]))

# Type 100: calibration pages 2 to 9, memory pages 10, 11 and 12 cut to 100 bytes.
t100_p0 = page0(100, 12345678, 2, 60, 40, 9)
t100_cal = [cal_page(b"Wind")] + [cal_page(b"Page%d" % n) for n in range(3, 10)]
t100_mem = [memory_page(10), memory_page(11), memory_page(12)[:100]]
write("type100_short.log", v3(b"DATALOGGER v3.0 W3 DATAFILE:", 5, 40, t100_p0, page1(),
                              t100_cal, t100_mem))
write("type100_logview.txt",
      logview(b"DATALOGGER v3.0 W3 DATAFILE:", 5, 40, t100_p0, page1(), t100_cal[0],
              [(10, t100_mem[0]), (11, t100_mem[1]), (12, t100_mem[2])]))

# The show-log summaries.
write("type60_showlog.txt",
      b"DATALOGGER v3.0 Z3 DATAFILE:\r\nFirst Sample Number: 1\r\nLast Sample Number: 500\r\n"
      b"Bytes of Data: %d\r\n" % (23 * 256) + summary(t60_p0))
write("type100_showlog.txt",
      b"DATALOGGER v3.0 W3 DATAFILE:\r\nFirst Sample Number: 5\r\nLast Sample Number: 40\r\n"
      b"Bytes of Data: %d\r\n" % (2 * 256 + 100) + summary(t100_p0))

# The older generation, and a file of neither version.
write("older.log", b"DATALOGGER v2.0 ZN DATAFILE:\r\n" + HEADER2 + b"\r\n" + RULE + b"\r\n" +
      b"    " + bytes(range(120)) + bytes(50))
write("older_empty.log", b"DATALOGGER v2.0 ZN DATAFILE:\r\n" + HEADER2 + b"\r\n" + RULE +
      b"\r\n" + b"    " + bytes(120))
write("not_a_log.log", b"Some other text\r\n")

# The page dump of page 1 as the simulated logger sends it: the page, its checksum (65535
# minus the byte sum, low byte first) and the trailing CR.
s = (65535 - (sum(t60_p1) & 0xFFFF)) & 0xFFFF
write("page1.bin", t60_p1)
write("dump_page1.txt", listing(t60_p1 + le(s, 2) + b"\r", 1, False))
