"""Reader and writer of the shipped-table text format (*.tbl).

The format is described in data/README.md.  This module is shared by the
checker and the generators; it needs nothing beyond the standard library.
"""

import datetime
import os
import re

SHIPS = ("program", "system", "dbf", "hex")
FLAVOURS = ("foxpro", "vfp")
ORIGINS = ("fixed", "seed", "mixed", "empty")

# type: (fixed width or None, vfp only)
TYPES = {
    "C": (None, False),
    "N": (None, False),
    "F": (None, False),
    "D": (8, False),
    "L": (1, False),
    "M": (None, False),  # 10 in FoxPro 2, 4 in Visual FoxPro
    "I": (4, True),
    "T": (8, True),
    "B": (8, True),
}

NAME_RE = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
TABLE_RE = re.compile(r"^[a-z][a-z0-9_]*$")
DECIMAL_RE = re.compile(r"^-?[0-9]+(\.[0-9]+)?$")
DOUBLE_RE = re.compile(r"^-?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][-+]?[0-9]+)?$")
INT_RE = re.compile(r"^-?[0-9]+$")


class TblError(Exception):
    pass


class Field:
    def __init__(self, name, ftype, width, dec, flags):
        self.name = name
        self.type = ftype
        self.width = width
        self.dec = dec
        self.flags = flags

    @property
    def binary(self):
        return "binary" in self.flags


class Table:
    def __init__(self, path):
        self.path = path
        self.name = None
        self.ships = None
        self.flavour = None
        self.origin = None
        self.fields = []
        self.indexes = []
        self.rows = []  # list of lists of typed values
        self.row_lines = []

    def field(self, name):
        for f in self.fields:
            if f.name.lower() == name.lower():
                return f
        return None

    def column(self, name):
        i = [f.name.lower() for f in self.fields].index(name.lower())
        return [r[i] for r in self.rows]

    def record_length(self):
        # the deletion flag plus every field's width
        return 1 + sum(memo_width(self.flavour) if f.type == "M" else f.width for f in self.fields)


def memo_width(flavour):
    return 4 if flavour == "vfp" else 10


def split_row(line):
    """Split one row on unescaped bars; escapes are kept for decode()."""
    parts, cur, i = [], [], 0
    while i < len(line):
        c = line[i]
        if c == "\\" and i + 1 < len(line):
            cur.append(line[i:i + 2])
            i += 2
            continue
        if c == "|":
            parts.append("".join(cur))
            cur = []
        else:
            cur.append(c)
        i += 1
    parts.append("".join(cur))
    return parts


def decode(raw, binary):
    """Resolve escapes; returns bytes (cp1252, or raw for binary fields)."""
    if raw == "\\e":
        return b""
    out = bytearray()
    i = 0
    while i < len(raw):
        c = raw[i]
        if c == "\\":
            if i + 1 >= len(raw):
                raise TblError("backslash at end of value")
            e = raw[i + 1]
            simple = {"\\": b"\\", "|": b"|", "n": b"\n", "r": b"\r", "t": b"\t", "#": b"#"}
            if e in simple:
                out += simple[e]
                i += 2
                continue
            if e == "x":
                hexpart = raw[i + 2:i + 4]
                if not re.match(r"^[0-9A-Fa-f]{2}$", hexpart):
                    raise TblError("bad \\x escape: %r" % raw[i:i + 4])
                out.append(int(hexpart, 16))
                i += 4
                continue
            raise TblError("unknown escape \\%s" % e)
        if binary and ord(c) > 126:
            raise TblError("non-ASCII character %r in a binary field (use \\xHH)" % c)
        try:
            out += c.encode("cp1252")
        except UnicodeEncodeError:
            raise TblError("character %r has no cp1252 code" % c)
        i += 1
    return bytes(out)


def numeric_text(value, width, dec):
    """The value formatted as the DBF stores it, or None when it does not fit."""
    text = ("%." + str(dec) + "f") % value if dec else "%d" % value
    return text if len(text) <= width else None


def parse_value(f, raw, flavour):
    if f.type in ("C", "M"):
        data = decode(raw, f.binary)
        if f.type == "C" and len(data) > f.width:
            raise TblError("%s: %d bytes do not fit width %d" % (f.name, len(data), f.width))
        return data
    text = raw.strip()
    if text in ("", "\\e"):
        return None
    if f.type in ("N", "F"):
        if not DECIMAL_RE.match(text):
            raise TblError("%s: %r is not a decimal number" % (f.name, text))
        decs = len(text.split(".")[1]) if "." in text else 0
        if decs > f.dec:
            raise TblError("%s: %r has more than %d decimals" % (f.name, text, f.dec))
        v = float(text) if (f.dec or "." in text) else int(text)
        if numeric_text(v, f.width, f.dec) is None:
            raise TblError("%s: %r does not fit N(%d,%d)" % (f.name, text, f.width, f.dec))
        return v
    if f.type == "I":
        if not INT_RE.match(text):
            raise TblError("%s: %r is not an integer" % (f.name, text))
        v = int(text)
        if not -2147483648 <= v <= 2147483647:
            raise TblError("%s: %r out of 32-bit range" % (f.name, text))
        return v
    if f.type == "B":
        if not DOUBLE_RE.match(text):
            raise TblError("%s: %r is not a number" % (f.name, text))
        return float(text)
    if f.type == "L":
        if text not in ("T", "F"):
            raise TblError("%s: logical must be T, F or empty, not %r" % (f.name, text))
        return text == "T"
    if f.type == "D":
        try:
            return datetime.datetime.strptime(text, "%Y-%m-%d").date()
        except ValueError:
            raise TblError("%s: %r is not YYYY-MM-DD" % (f.name, text))
    if f.type == "T":
        try:
            return datetime.datetime.strptime(text, "%Y-%m-%d %H:%M:%S")
        except ValueError:
            raise TblError("%s: %r is not YYYY-MM-DD HH:MM:SS" % (f.name, text))
    raise TblError("unknown type %s" % f.type)


def parse_field(words, flavour):
    if len(words) < 3:
        raise TblError("field needs a name and a type")
    name, ftype = words[1], words[2].upper()
    if not NAME_RE.match(name):
        raise TblError("bad field name %r" % name)
    if len(name) > 10:
        raise TblError("field name %r is longer than 10 characters" % name)
    if ftype not in TYPES:
        raise TblError("unknown field type %r" % ftype)
    fixed, vfp_only = TYPES[ftype]
    if vfp_only and flavour != "vfp":
        raise TblError("type %s needs flavour vfp" % ftype)
    rest = words[3:]
    nums = []
    while rest and INT_RE.match(rest[0]):
        nums.append(int(rest.pop(0)))
    flags = rest
    for fl in flags:
        if fl != "binary":
            raise TblError("unknown field flag %r" % fl)
        if ftype not in ("C", "M"):
            raise TblError("binary applies to C and M fields only")
    if len(nums) > 2:
        raise TblError("too many numbers after the type")
    width = nums[0] if nums else None
    dec = nums[1] if len(nums) > 1 else 0
    if ftype == "M":
        if nums:
            raise TblError("memo fields take no width")
        width = memo_width(flavour)
    elif fixed is not None:
        if width is not None and width != fixed:
            raise TblError("type %s has width %d" % (ftype, fixed))
        width = fixed
        if dec and ftype != "B":
            raise TblError("type %s takes no decimals" % ftype)
        if ftype == "B" and not 0 <= dec <= 18:
            raise TblError("B decimals must be 0-18")
    else:
        if width is None:
            raise TblError("type %s needs a width" % ftype)
        if ftype == "C" and not 1 <= width <= 254:
            raise TblError("C width must be 1-254")
        if ftype in ("N", "F"):
            if not 1 <= width <= 20:
                raise TblError("N/F width must be 1-20")
            if dec and not (0 <= dec <= 15 and dec <= width - 2):
                raise TblError("decimals %d do not fit width %d" % (dec, width))
        if ftype == "C" and dec:
            raise TblError("C fields take no decimals")
    return Field(name, ftype, width, dec, flags)


def parse(path):
    t = Table(path)
    in_rows = False
    with open(path, encoding="utf-8") as fh:
        lines = fh.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    for no, line in enumerate(lines, 1):
        line = line.rstrip("\r")
        where = "%s:%d: " % (os.path.basename(path), no)
        try:
            if not in_rows:
                s = line.strip()
                if not s or s.startswith("#"):
                    continue
                words = s.split("#", 1)[0].split()
                key = words[0]
                if key == "table":
                    if t.name or len(words) != 2 or not TABLE_RE.match(words[1]):
                        raise TblError("bad table line")
                    t.name = words[1]
                elif t.name is None:
                    raise TblError("the first directive must be 'table NAME'")
                elif key == "ships":
                    if len(words) != 2 or words[1] not in SHIPS:
                        raise TblError("ships must be one of %s" % ", ".join(SHIPS))
                    t.ships = words[1]
                elif key == "flavour":
                    if len(words) != 2 or words[1] not in FLAVOURS:
                        raise TblError("flavour must be foxpro or vfp")
                    t.flavour = words[1]
                elif key == "origin":
                    if len(words) != 2 or words[1] not in ORIGINS:
                        raise TblError("origin must be one of %s" % ", ".join(ORIGINS))
                    t.origin = words[1]
                elif key == "field":
                    if t.flavour is None:
                        raise TblError("flavour must come before the fields")
                    f = parse_field(words, t.flavour)
                    if t.field(f.name):
                        raise TblError("duplicate field %s" % f.name)
                    t.fields.append(f)
                elif key == "index":
                    if len(words) < 3:
                        raise TblError("index needs a tag and an expression")
                    expr = s.split("#", 1)[0].split(None, 2)[2].strip()
                    t.indexes.append((words[1], expr))
                elif key == "rows":
                    if len(words) != 1:
                        raise TblError("'rows' stands alone on its line")
                    in_rows = True
                else:
                    raise TblError("unknown directive %r" % key)
                continue
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            parts = split_row(line)
            if len(parts) != len(t.fields):
                raise TblError("row has %d values, table has %d fields" % (len(parts), len(t.fields)))
            t.rows.append([parse_value(f, raw, t.flavour) for f, raw in zip(t.fields, parts)])
            t.row_lines.append(no)
        except TblError as e:
            raise TblError(where + str(e))
    where = os.path.basename(path) + ": "
    for attr in ("name", "ships", "flavour", "origin"):
        if getattr(t, attr) is None:
            raise TblError(where + "missing '%s' directive" % attr)
    if not t.fields:
        raise TblError(where + "no fields")
    if len(t.fields) > 255:
        raise TblError(where + "%d fields; a table holds at most 255" % len(t.fields))
    if t.record_length() > 65500:
        raise TblError(where + "record length %d exceeds 65500" % t.record_length())
    return t


# ---- writing, for the generators ----

def escape(value, binary=False):
    """Text (str or bytes) as a row value."""
    if isinstance(value, str):
        value = value.encode("cp1252")
    out = []
    for b in value:
        ch = chr(b)
        if ch == "\\":
            out.append("\\\\")
        elif ch == "|":
            out.append("\\|")
        elif ch == "\n":
            out.append("\\n")
        elif ch == "\r":
            out.append("\\r")
        elif ch == "\t":
            out.append("\\t")
        elif b < 32 or b == 127 or (binary and b > 126) or b in (0x81, 0x8D, 0x8F, 0x90, 0x9D):
            out.append("\\x%02X" % b)
        else:
            out.append(bytes([b]).decode("cp1252"))
    s = "".join(out)
    lead = len(s) - len(s.lstrip(" "))
    if s[lead:lead + 1] == "#":
        s = s[:lead] + "\\" + s[lead:]     # a row must not read as a comment
    return s


def fmt_number(v, dec=0):
    if v is None:
        return ""
    if isinstance(v, bool):
        raise ValueError("logical given for a number")
    if dec == 0 and float(v) == int(v):
        return "%d" % int(v)
    text = ("%." + str(dec) + "f") % v
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


def fmt_logical(v):
    return "" if v is None else ("T" if v else "F")


def write(path, header_lines, fields, rows):
    """fields: list of (name, type, width, dec, flags); rows: lists of already formatted values."""
    with open(path, "w", encoding="utf-8") as fh:
        for line in header_lines:
            fh.write(line + "\n")
        for name, ftype, width, dec, flags in fields:
            parts = ["field", name, ftype]
            if ftype in ("C", "N", "F"):
                parts.append(str(width))
                if ftype != "C":
                    parts.append(str(dec))
            elif ftype == "B" and dec:
                parts += ["8", str(dec)]
            parts += flags
            fh.write(" ".join(parts) + "\n")
        fh.write("rows\n")
        for r in rows:
            if len(r) != len(fields):
                raise ValueError("row of %d values for %d fields" % (len(r), len(fields)))
            fh.write("|".join(r) + "\n")
