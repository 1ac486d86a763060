#!/usr/bin/python3
"""Checks the shipped-table sources.

Usage: check_tables.py [TABLES_DIR]   (default: data/tables beside this script)

Every *.tbl file is parsed (directives, field names of at most 10 characters,
types and widths, one value per field in every row, values that fit their
fields), then the tables are checked against each other and the equation
texts are evaluated on plausible counts.  Exit status 0 when all is well.
"""

import filecmp
import math
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import tbl  # noqa: E402
import xbexpr  # noqa: E402

errors = []


def err(msg):
    errors.append(msg)


def load(directory):
    tables = {}
    for name in sorted(os.listdir(directory)):
        if not name.endswith(".tbl"):
            continue
        path = os.path.join(directory, name)
        try:
            t = tbl.parse(path)
        except (tbl.TblError, UnicodeDecodeError, OSError) as e:
            err(str(e))
            continue
        if t.name + ".tbl" != name:
            err("%s: table name %s does not match the file name" % (name, t.name))
        if t.origin == "empty" and t.rows:
            err("%s: origin empty but the table has rows" % name)
        tables[t.name] = t
    return tables


def text(v):
    return v.decode("cp1252").rstrip() if isinstance(v, bytes) else v


def records(t):
    names = [f.name.lower() for f in t.fields]
    return [dict(zip(names, r)) for r in t.rows]


# ---------------------------------------------------------------- thermocouples

CLAMPS = {"k3therm": (-6.404, -250, 52.398, 1300), "j3therm": (-7.890, -200, 51.875, 900),
          "n3therm": (-4.313, -250, 47.513, 1300), "t3therm": (-6.181, -250, 20.869, 400),
          "r3therm": (-0.226, -50, 21.006, 1760)}
KNOWN_MV = [("k3therm", 100, 4.096), ("j3therm", 100, 5.269), ("t3therm", 100, 4.279),
            ("n3therm", 100, 2.774), ("r3therm", 1000, 10.506), ("ktherm", 100, 4.096)]


def therm_functions(tables):
    funcs = {}
    if "ktherm" in tables:
        rows = [(r["index"], r["value"]) for r in records(tables["ktherm"])]

        def ktherm(v, rows=rows):
            for k in range(1, len(rows)):
                if rows[k][1] > v:
                    hi, lo = rows[k], rows[k - 1]
                    return (-(hi[1] - v) / (hi[1] - lo[1]) + (hi[0] - 4)) * 50
            raise ValueError("ktherm: %g mV has no bracketing rows" % v)
        funcs["ktherm"] = ktherm
    for name, (vlo, tlo, vhi, thi) in CLAMPS.items():
        if name not in tables:
            continue
        rows = [(r["mv"], r["tempc"]) for r in records(tables[name])]

        def lookup(v, rows=rows, vlo=vlo, tlo=tlo, vhi=vhi, thi=thi):
            if v < vlo:
                return tlo
            if v >= vhi:
                return thi
            for k in range(1, len(rows)):
                if rows[k][0] > v:
                    lo = rows[k - 1]
                    return (v - lo[0]) / (rows[k][0] - lo[0]) * 10 + lo[1]
            raise ValueError("%s: no bracketing rows" % name)
        funcs[name] = lookup
    for i in range(1, 9):
        funcs["custom%d" % i] = lambda v: v
    return funcs


def check_therm(tables):
    for name, (vlo, tlo, vhi, thi) in CLAMPS.items():
        if name not in tables:
            err("missing thermocouple table %s" % name)
            continue
        rows = [(r["mv"], r["tempc"]) for r in records(tables[name])]
        temps = [r[1] for r in rows]
        if temps != list(range(tlo, thi + 1, 10)):
            err("%s: rows must run every 10 C from %d to %d" % (name, tlo, thi))
        if rows and (rows[0][0] != vlo or rows[-1][0] != vhi):
            err("%s: end rows must hold the clamp bounds %.3f and %.3f mV" % (name, vlo, vhi))
        if any(b[0] <= a[0] for a, b in zip(rows, rows[1:])):
            err("%s: millivolts must rise row by row" % name)
    if "ktherm" in tables:
        for r in records(tables["ktherm"]):
            if r["degc"] != (r["index"] - 4) * 50:
                err("ktherm: index %d must stand for %d C" % (r["index"], (r["index"] - 4) * 50))
    for name, t, mv in KNOWN_MV:
        if name in tables:
            cols = ("degc", "value") if name == "ktherm" else ("tempc", "mv")
            got = [r[cols[1]] for r in records(tables[name]) if r[cols[0]] == t]
            if got != [mv]:
                err("%s: %d C must be %.3f mV, is %s" % (name, t, mv, got))
    funcs = therm_functions(tables)
    if "k3therm" in funcs:
        for v, want in ((-6.404, -250), (-6.405, -250), (52.398, 1300), (4.096, 100)):
            if abs(funcs["k3therm"](v) - want) > 1e-9:
                err("k3therm(%g) must be %g" % (v, want))


# ---------------------------------------------------------------- probes

# pulse counters, switches and the custom placeholders take counts that are
# not 16-bit readings; they are checked for finite values only
COUNT_PROBES = {19, 24, 50, 61, 62, 85, 129, 130, 132} | set(range(110, 118))
COUNTS = [1, 256, 8192, 16384, 32768, 49152, 65280, 65534]
MID = [16384, 32768, 49152]


def convert(p, x, funcs):
    env = {"x": float(x), "a": 25.0, "b": 25.0, "c": 0.0, "co": p["offset"] or 0.0,
           "cg": p["gain"] if p["gain"] is not None else 1.0, "so": 0.0, "sg": 1.0,
           "ap": 10.0, "asi": 5.0, "lp": 600.0}
    if p["idnumber"] == 75:
        env["a"] = env["b"] = 15.0
    for key in ("firsteq", "secondeq"):
        eq = text(p[key]).strip()
        if len(eq) > 1:
            env["x"] = float(xbexpr.evaluate(eq, env, funcs))
    return env["x"]


def check_probes(tables):
    t = tables.get("probes")
    if not t:
        err("missing probes")
        return {}
    funcs = therm_functions(tables)
    recs = records(t)
    for i, r in enumerate(recs):
        if r["idnumber"] != i:
            err("probes: record %d holds code %s; record number must be code + 1" % (i + 1, r["idnumber"]))
            break
    by = {r["idnumber"]: r for r in recs}
    names = [text(r["name"]) for r in recs if text(r["name"]) != "(unused)"]
    for n in set(names):
        if names.count(n) > 1:
            err("probes: name %r is not unique" % n)
    if text(by.get(0, {}).get("name", b"")) != "None":
        err("probes: code 0 must be None")
    for i in range(1, 9):
        if ("Custom%d" % i) not in names:
            err("probes: no probe named Custom%d" % i)
    for code in (1, 4, 6, 7, 8, 9, 10, 17, 19, 20, 21, 22, 23, 24, 27, 30, 41, 42, 44, 50, 53,
                 54, 59, 61, 62, 70, 71, 75, 76, 82, 85, 86, 107, 133, 135, 136, 137, 138, 139):
        if code not in by or text(by[code]["name"]) == "(unused)":
            err("probes: code %d is named by the program and must be defined" % code)
    for code in list(range(118, 128)) + [133, 135, 136, 137, 138, 139]:
        if code in by and not by[code]["intcal"]:
            err("probes: code %d calibrates inside the logger (intcal)" % code)
    for code in (128, 129, 130, 131, 132, 134):
        if code in by and by[code]["intcal"]:
            err("probes: code %d is not self-calibrating" % code)
    if by.get(1) and not by[1]["negco"]:
        err("probes: probe 1's temperature falls as the count rises (negco)")
    for code in (62,):
        if by.get(code) and by[code]["gaugetype"] != 3:
            err("probes: probe %d is an on/off input (gauge type 3)" % code)
    for code in (27, 107):
        if by.get(code) and by[code]["gaugetype"] != 4:
            err("probes: probe %d is a wind direction (gauge type 4)" % code)
    for code, func in ((7, "j3therm"), (8, "n3therm"), (9, "t3therm"), (53, "k3therm"),
                       (54, "r3therm"), (6, "ktherm")):
        if code in by and func not in text(by[code]["secondeq"]).lower():
            err("probes: probe %d must convert through %s" % (code, func))
    if 75 in by and not text(by[75]["firsteq"]).strip():
        err("probes: probe 75's first equation gives the water sensor reading")
    for r in recs:
        code = r["idnumber"]
        for key in ("firsteq", "secondeq"):
            eq = text(r[key]).strip()
            if len(eq) > 1:
                try:
                    xbexpr.compile_expr(eq, funcs)
                except xbexpr.ExprError as e:
                    err("probes: code %d %s: %s" % (code, key, e))
        if not text(r["firsteq"]).strip() and not text(r["secondeq"]).strip():
            continue
        try:
            vals = [convert(r, x, funcs) for x in COUNTS]
        except xbexpr.ExprError as e:
            err("probes: code %d does not evaluate: %s" % (code, e))
            continue
        if not all(math.isfinite(v) for v in vals):
            err("probes: code %d gives a value that is not finite" % code)
            continue
        if code in COUNT_PROBES:
            continue
        lo, hi = r["gaugemin"], r["gaugemax"]
        if code in range(135, 140):
            lo, hi = lo * 10, hi * 10
        span = hi - lo
        mid = [convert(r, x, funcs) for x in MID]
        for x, v in zip(MID, mid):
            if span > 0 and not (lo - span <= v <= hi + span):
                err("probes: code %d at count %d gives %g, far outside %g..%g" % (code, x, v, lo, hi))
        if r["gaugetype"] in (1, 2) and span > 0:
            falling = mid[0] > mid[2]
            if falling != bool(r["negco"]):
                err("probes: code %d %s as the count rises but negco is %s" %
                    (code, "falls" if falling else "rises", r["negco"]))
    return by


# ---------------------------------------------------------------- other tables

def check_quantities(tables, probes):
    q, u = tables.get("quanity"), tables.get("units")
    if not q or not u:
        err("missing quanity or units")
        return
    qrec, urec = records(q), records(u)
    qnames = {text(r["name"]) for r in qrec}
    unames = [text(r["unitname"]) for r in urec]
    for n in set(unames):
        if unames.count(n) > 1:
            err("units: unit name %r is not unique" % n)
    for r in qrec:
        sel = [x for x in urec if text(x["qname"]) == text(r["name"]) and x["selected"]]
        if len(sel) != 1:
            err("units: quantity %s needs exactly one selected unit" % text(r["name"]))
        elif text(sel[0]["unitname"]) != text(r["curunits"]):
            err("quanity: %s curunits must name its selected unit" % text(r["name"]))
    for x in urec:
        if text(x["qname"]) not in qnames:
            err("units: %s belongs to no quantity" % text(x["unitname"]))
        if x["gain"] in (None, 0):
            err("units: %s has no gain" % text(x["unitname"]))
        if "/" in text(x["unit"]) and text(x["qname"]) == "Flow Rate":
            tp = text(x["unit"]).split("/", 1)[1].lower()
            if not tp.startswith(("sec", "min", "hr")):
                err("units: flow rate %s needs a time part sec, min or hr" % text(x["unit"]))
    for code, p in probes.items():
        qn = text(p["quantity"])
        if qn and qn not in qnames:
            err("probes: code %d measures %r, which quanity lacks" % (code, qn))


def check_types(tables, probes):
    lt, ct = tables.get("logtype"), tables.get("channeltype")
    if not lt or not ct:
        err("missing logtype or channeltype")
        return {}
    ctypes = {}
    for r in records(ct):
        ctypes.setdefault(text(r["name"]), []).append(r["probes"])
    for name, codes in ctypes.items():
        for c in codes:
            if c not in probes or text(probes[c]["name"]) == "(unused)":
                err("channeltype: %s offers undefined probe %s" % (name, c))
    types = {}
    for r in records(lt):
        code = r["logtypenum"]
        if code in types:
            err("logtype: type %d twice" % code)
        types[code] = r
        for n in range(1, 31):
            c = text(r["ch%d" % n])
            if c not in ctypes:
                err("logtype: type %d channel %d has unknown channel type %r" % (code, n, c))
            elif n > r["numofch"] and n <= 15 and c != "NONE":
                err("logtype: type %d channel %d lies beyond numofch" % (code, n))
            elif n > 15 and not r["hasremote"] and c != "NONE":
                err("logtype: type %d has no remote channels" % code)
        if r["vrefch"]:
            if not 1 <= r["vrefch"] <= r["numofch"]:
                err("logtype: type %d battery channel outside its channels" % code)
            elif not text(r["ch%d" % r["vrefch"]]).startswith("BATT"):
                err("logtype: type %d battery channel %d is not a battery channel" % (code, r["vrefch"]))
            if not r["vrefok"] > r["vrefdead"] > 0:
                err("logtype: type %d needs vrefok above vrefdead" % code)
        if r["setuppages"] not in (0, 3, 10, 16):
            err("logtype: type %d setuppages %d" % (code, r["setuppages"]))
        if 50 <= code < 254:
            want = 16 if r["setuppages"] == 16 else (3 if code < 100 else 10)
            if r["setuppages"] != want:
                err("logtype: type %d setuppages must be %d" % (code, want))
    for code in list(range(0, 26)) + [50, 51, 52, 53, 54, 55, 56, 59, 60, 64, 65, 67, 72, 82,
                                       100, 101, 102, 120, 254, 255, 256]:
        if code not in types:
            err("logtype: type %d is named by the program and must be listed" % code)
    for code in range(70, 89):
        if code in types and types[code]["vrefch"] not in (0, 5):
            err("logtype: type %d (7.2 V range) keeps its battery on channel 5" % code)
    for code in (54, 59):
        if code in types and types[code]["vrefch"] != 5:
            err("logtype: type %d keeps its battery on channel 5" % code)
    for code in (59, 65):
        if code in types and text(types[code]["ch4"]) not in ("WATER", "LEVEL"):
            err("logtype: type %d measures water height on channel 4" % code)
    for code in (54, 64, 72, 82):
        if code in types and text(types[code]["ch4"]) != "PULSE":
            err("logtype: type %d has its fast pulse input on channel 4" % code)
    if 101 in types and (text(types[101]["ch9"]) != "SLOWPULSE" or text(types[101]["ch10"]) != "PULSE"):
        err("logtype: type 101 has slow and fast pulse inputs on channels 9 and 10")
    for code in (100, 102):
        if code in types and types[code]["trendsize"] != 18:
            err("logtype: weather station %d sends an 18-byte trend block" % code)
    return types


def check_registry(tables, types, probes):
    m, s, f, sf = (tables.get(n) for n in ("master", "submaster", "freset", "subfreset"))
    if not all((m, s, f, sf)):
        err("missing master, submaster, freset or subfreset")
        return
    for a, b in ((m, f), (s, sf)):
        if [(x.name, x.type, x.width, x.dec) for x in a.fields] != \
                [(x.name, x.type, x.width, x.dec) for x in b.fields]:
            err("%s must have the structure of %s" % (b.name, a.name))
    names = {x.name for x in m.fields}
    for n in range(1, 16):
        for w in ("probe", "modes", "long", "short", "units", "caloff", "calgain", "scloff",
                  "sclgain", "comp1", "comp2", "dp"):
            if ("ch%d%s" % (n, w))[:10] not in names:
                err("master: no field %s" % ("ch%d%s" % (n, w))[:10])
    for want in ("ch10calgai", "ch10sclgai", "ch15calgai"):
        if want not in names:
            err("master: field names are cut to 10 characters (%s)" % want)
    snames = {x.name for x in s.fields}
    for n in range(16, 31):
        for w in ("probe", "modes", "addr1", "addr2", "long", "short", "units", "caloff",
                  "calgain", "scloff", "sclgain", "comp1", "comp2", "dp"):
            if ("ch%d%s" % (n, w))[:10] not in snames:
                err("submaster: no field %s" % ("ch%d%s" % (n, w))[:10])
    fr, sr = records(f), records(sf)
    if len(fr) != len(sr):
        err("freset and subfreset must have the same number of records")
    fixed = {39: "KV-RX", 49: "Korvex", 58: "HJ-ZN", 59: "VN-Plus", 60: "WRL-ZN", 65: "RL-QD",
             66: "T-ZN", 68: "KV-ZN", 72: "KV-ZN-UJ", 75: "Tc-QD", 77: "KV-ZN-UJ", 78: "Tc-ZN",
             79: "WRL-QD", 81: "Pt-QD", 83: "pH-ZN", 84: "Pt-ZN", 88: "RL-ZN", 89: "mV-ZN"}
    for recno, model in fixed.items():
        if recno > len(fr):
            err("freset: record %d (%s) is missing" % (recno, model))
            continue
        r = fr[recno - 1]
        t = types.get(r["logtype"])
        if not t or text(t["logtypestr"]) != model:
            err("freset: record %d must be the %s model" % (recno, model))
        if not text(r["descript"]).startswith(model + " "):
            err("freset: record %d description must begin with %s" % (recno, model))
        first = [i + 1 for i, x in enumerate(fr) if x["logtype"] == r["logtype"]][0]
        if first != recno and model != "KV-ZN-UJ":
            err("freset: record %d must be the first record of type %d" % (recno, r["logtype"]))
    seen = set()
    for i, r in enumerate(fr):
        d = text(r["descript"])
        for j in range(i):
            if text(fr[j]["descript"]).startswith(d):
                err("freset: record %d's description %r begins record %d's, which comes first" % (i + 1, d, j + 1))
        if r["sync"] in seen:
            err("freset: sync of record %d is not unique" % (i + 1))
        seen.add(r["sync"])
        if i < len(sr) and sr[i]["sync"] != r["sync"]:
            err("subfreset: record %d's sync must equal freset's" % (i + 1))
        t = types.get(r["logtype"])
        if not t:
            err("freset: record %d has unknown type %s" % (i + 1, r["logtype"]))
            continue
        for k in ("numofch", "vrefch", "hasremote", "trendsize"):
            if r[k] != t[k]:
                err("freset: record %d %s differs from its type" % (i + 1, k))
        if r["probes"] != bytes(r["ch%dprobe" % n] for n in range(1, 16)):
            err("freset: record %d probes string differs from its channel fields" % (i + 1))
        if r["modes"] != bytes(r["ch%dmodes" % n] for n in range(1, 16)):
            err("freset: record %d modes string differs from its channel fields" % (i + 1))
        for n in range(1, 16):
            c = r["ch%dprobe" % n]
            if c not in probes or (c and text(probes[c]["name"]) == "(unused)"):
                err("freset: record %d channel %d has undefined probe %s" % (i + 1, n, c))
            elif n <= t["numofch"] and r["logtype"] >= 50:
                ok = [x["probes"] for x in records(tables["channeltype"])
                      if text(x["name"]) == text(t["ch%d" % n])]
                if c not in ok:
                    err("freset: record %d channel %d probe %d not allowed on %s" %
                        (i + 1, n, c, text(t["ch%d" % n])))
        if r["vrefch"] and r["logtype"] >= 50 and not r["ch%dprobe" % r["vrefch"]]:
            err("freset: record %d has no battery probe on channel %d" % (i + 1, r["vrefch"]))
        if len(r["alarms"]) != 24 or any(r["alarms"]) or r["startcond"] != b"\0\0\0":
            err("freset: record %d must hold cleared alarms and start condition" % (i + 1))


def check_misc(tables, probes, types):
    if "options" in tables:
        o = records(tables["options"])
        if len(o) != 1:
            err("options: exactly one record")
        elif not o[0]["new"]:
            err("options: ships with new = T")
    if "transport_master" in tables and len(tables["transport_master"].rows) != 1:
        err("transport_master: exactly one record")
    if "taskdef" in tables:
        td = records(tables["taskdef"])
        kinds = [text(r["name"]) for r in td]
        for k in ("Download Dataset", "Update Dataset and FTP Last Period"):
            if k not in kinds:
                err("taskdef: kind %r is required" % k)
        for r in td:
            for k in ("do_dir", "do_modem", "do_rad", "do_tcp"):
                v = text(r[k])
                if v != "unknown" and not v.startswith("task_"):
                    err("taskdef: %s %s names no recipe" % (text(r["name"]), k))
    if "blankstru" in tables:
        got = [text(r["field_name"]) for r in records(tables["blankstru"])]
        if got != ["SAMPLE", "DATETIME", "DATA", "SI"]:
            err("blankstru: rows SAMPLE, DATETIME, DATA, SI")
        for r in records(tables["blankstru"]):
            if text(r["field_type"]) not in tbl.TYPES:
                err("blankstru: unknown type %r" % text(r["field_type"]))
    if "yspan" in tables:
        spans = [r["span"] for r in records(tables["yspan"])]
        if spans != sorted(spans) or len(set(spans)) != len(spans):
            err("yspan: spans must rise")
        for r in records(tables["yspan"]):
            if not 0 < r["div_width"] <= r["span"]:
                err("yspan: division width of span %g" % r["span"])
    if "derivedchannel" in tables and "quanity" in tables:
        qn = {text(r["name"]) for r in records(tables["quanity"])}
        funcs = therm_functions(tables)
        for r in records(tables["derivedchannel"]):
            p = probes.get(r["id"])
            if not p:
                err("derivedchannel: id %d is no probe code" % r["id"])
            for k in ("pram1", "pram2", "pram3"):
                used = not text(r[k + "name"]).startswith(" ") and text(r[k + "name"])
                if used and text(r[k + "type"]) not in qn:
                    err("derivedchannel: %d %stype names no quantity" % (r["id"], k))
            try:
                v = xbexpr.evaluate(text(r["equation"]), {"a": 20.0, "b": 60.0, "c": 22.0})
                nd = xbexpr.evaluate(text(r["equation"]), {"a": -999999999.0, "b": -999999999.0,
                                                           "c": -999999999.0})
                if not math.isfinite(v) or nd != -999999999:
                    err("derivedchannel: %d must pass no-data through" % r["id"])
            except xbexpr.ExprError as e:
                err("derivedchannel: %d: %s" % (r["id"], e))
    if "logger_boot_status" in tables:
        for r in records(tables["logger_boot_status"]):
            if r["logtype"] not in types:
                err("logger_boot_status: unknown type %d" % r["logtype"])
    if "bootmodel" in tables and "hexfiles" in tables:
        codes = [text(r["code"]) for r in records(tables["bootmodel"])]
        for r in records(tables["hexfiles"]):
            d = text(r["display"])
            hits = [c for c in codes if d.startswith(c)]
            if len(hits) != 1:
                err("hexfiles: %r must begin with exactly one model code" % d)
    if "radiomemmap" in tables and len(tables["radiomemmap"].rows) != 76:
        err("radiomemmap: 76 rows")
    if "remote_types" in tables:
        ids = [r["typeid"] for r in records(tables["remote_types"])]
        if 3 not in ids or any(not 0 <= i <= 15 for i in ids) or len(set(ids)) != len(ids):
            err("remote_types: unique type codes 0-15, type 3 among them")


COEFFICIENTS = os.path.join(HERE, "..", "its90_reference_functions.txt")


def stale_generated(directory):
    """Names of generated .tbl files that differ from what their generators write now."""
    out = tempfile.mkdtemp()
    try:
        runs = [["gen_catalogues.py", out], ["gen_registry.py", out]]
        if os.path.exists(COEFFICIENTS):
            runs.append(["gen_therm.py", COEFFICIENTS, out])
        for args in runs:
            subprocess.run([sys.executable, os.path.join(HERE, args[0])] + args[1:], check=True)
        stale = []
        for name in sorted(os.listdir(out)):
            mine = os.path.join(directory, name)
            if not os.path.exists(mine) or not filecmp.cmp(mine, os.path.join(out, name), shallow=False):
                stale.append(name)
        return stale
    finally:
        shutil.rmtree(out)


def main():
    directory = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "tables")
    for name in stale_generated(directory):
        err("%s is out of date: run its generator (see data/README.md)" % name)
    tables = load(directory)
    check_therm(tables)
    probes = check_probes(tables)
    check_quantities(tables, probes)
    types = check_types(tables, probes)
    check_registry(tables, types, probes)
    check_misc(tables, probes, types)
    for e in errors:
        print("error: " + e)
    print("%d tables checked, %d errors" % (len(tables), len(errors)))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
