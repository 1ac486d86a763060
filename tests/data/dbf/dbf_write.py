"""Writes the tables that the engine reads back: vfp.dbf, fp.dbf and db3.dbf in a folder."""
import datetime
import os
import sys

import dbf

folder = sys.argv[1]
common = "name C(12); qty N(10,3); born D; ok L; notes M"
vfp_extra = "; cnt I; stamp T; dbl B; cur Y"
first = ("Caf\xe9 one", -12.5, datetime.date(2024, 2, 29), True, "memo of one\r\nsecond line")
vfp_first = (42, datetime.datetime(2024, 3, 31, 2, 30, 15), 0.1, 12.3456)

for kind in ("vfp", "fp", "db3"):
    spec = common + (vfp_extra if kind == "vfp" else "")
    table = dbf.Table(os.path.join(folder, kind), spec, dbf_type=kind, codepage="cp1252")
    table.open(dbf.READ_WRITE)
    table.append(first + (vfp_first if kind == "vfp" else ()))
    table.append({"name": "gone", "qty": 2})
    table.append({"name": "third", "qty": 300000, "notes": "x" * 3000})
    dbf.delete(table[1])
    table.close()
