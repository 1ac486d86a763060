#!/usr/bin/python3
"""Tests of the .tbl reader and the checker.  Run: /usr/bin/python3 test_tbl.py"""

import datetime
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import check_tables  # noqa: E402
import tbl  # noqa: E402
import xbexpr  # noqa: E402

FIXTURES = os.path.join(HERE, "..", "..", "tests", "data", "tables")
TABLES = os.path.join(HERE, "..", "tables")


def write(directory, name, body):
    path = os.path.join(directory, name)
    with open(path, "w", encoding="utf-8") as fh:
        fh.write(body)
    return path


HEAD = "table t\nships system\nflavour foxpro\norigin seed\n"


class ReaderTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir)

    def test_sample_fixture_values(self):
        t = tbl.parse(os.path.join(FIXTURES, "format_sample.tbl"))
        self.assertEqual(t.flavour, "vfp")
        self.assertEqual(t.indexes, [("name", "name")])
        r = t.rows
        self.assertEqual(len(r), 4)
        self.assertEqual(r[0][0], b"Plain")
        self.assertEqual(r[0][3], -1.5)
        self.assertEqual(r[0][6], datetime.date(2009, 3, 14))
        self.assertEqual(r[0][7], datetime.datetime(2009, 3, 14, 8, 5))
        self.assertEqual(r[0][10], b"two\nlines")
        self.assertEqual(r[1][0], b"Bar | and \\")
        self.assertEqual(r[1][1], b"\x00\xff\x00\x7f")
        self.assertEqual(r[1][9], -999999999.0)
        self.assertEqual(r[2][0], b"#hash")
        self.assertIsNone(r[2][2])            # empty numeric: blank
        self.assertIsNone(r[2][5])            # empty logical: blank
        self.assertEqual(r[2][10], b"")
        self.assertEqual(r[3][0], b"   spaces   ")  # text taken verbatim
        self.assertEqual(r[3][10], "°C and m³".encode("cp1252"))

    def test_refusals(self):
        cases = [
            ("field toolongname1 C 5\nrows\n", "longer than 10"),
            ("field a N 4 1\nrows\n123.4\n", "does not fit"),
            ("field a N 6 1\nrows\n1.25\n", "more than 1 decimals"),
            ("field a C 3\nrows\nabcd\n", "do not fit width"),
            ("field a C 3\nfield b C 3\nrows\nx\n", "row has 1 values"),
            ("field a C 3\nrows\nx\\q\n", "unknown escape"),
            ("field a C 3 binary\nrows\n\u00e9\n", "binary field"),
            ("field a C 3\nrows\n\u0101\n", "no cp1252 code"),
            ("field a T\nrows\n", "needs flavour vfp"),
            ("field a L\nrows\nY\n", "logical must be"),
            ("field a D\nrows\n2009-02-30\n", "YYYY-MM-DD"),
            ("field a C 3\nfield A C 3\nrows\n", "duplicate field"),
        ]
        for body, message in cases:
            with self.subTest(body=body):
                path = write(self.dir, "t.tbl", HEAD + body)
                with self.assertRaises(tbl.TblError) as ctx:
                    tbl.parse(path)
                self.assertIn(message, str(ctx.exception))

    def test_escape_round_trip(self):
        for raw in (b"a|b\\c\n\r\t", b"\x00\x81\xff", "#°C ³".encode("cp1252")):
            with self.subTest(raw=raw):
                self.assertEqual(tbl.decode(tbl.escape(raw, binary=True), True), raw)
                if raw.startswith(b"#"):
                    self.assertTrue(tbl.escape(raw).startswith("\\#"))


class ExpressionTest(unittest.TestCase):
    def test_operators_and_lazy_iif(self):
        env = {"x": 2.0, "a": 0.0}
        self.assertEqual(xbexpr.evaluate("2^3**2", env), 512)
        self.assertEqual(xbexpr.evaluate("-x*3+MAX(1,x)", env), -4)
        self.assertEqual(xbexpr.evaluate("IIF(a<=0,-1,LOG(a))", env), -1)
        with self.assertRaises(xbexpr.ExprError):
            xbexpr.evaluate("LOG(a)", env)
        with self.assertRaises(xbexpr.ExprError):
            xbexpr.compile_expr("y+1")


class CheckerTest(unittest.TestCase):
    """The checker passes the shipped tables and catches broken copies of them."""

    def setUp(self):
        self.dir = tempfile.mkdtemp()
        for name in os.listdir(TABLES):
            shutil.copy(os.path.join(TABLES, name), self.dir)
        check_tables.errors.clear()

    def tearDown(self):
        shutil.rmtree(self.dir)
        check_tables.errors.clear()

    def run_checker(self):
        check_tables.errors.clear()
        tables = check_tables.load(self.dir)
        check_tables.check_therm(tables)
        probes = check_tables.check_probes(tables)
        check_tables.check_quantities(tables, probes)
        types = check_tables.check_types(tables, probes)
        check_tables.check_registry(tables, types, probes)
        check_tables.check_misc(tables, probes, types)
        return list(check_tables.errors)

    def edit(self, name, old, new):
        path = os.path.join(self.dir, name)
        with open(path, encoding="utf-8") as fh:
            text = fh.read()
        self.assertIn(old, text)
        with open(path, "w", encoding="utf-8") as fh:
            fh.write(text.replace(old, new, 1))

    def test_shipped_tables_pass(self):
        self.assertEqual(self.run_checker(), [])

    def test_faults_are_found(self):
        cases = [
            ("probes.tbl", "\n5|(unused)|", "\n6|(unused)|", "record number must be code + 1"),
            ("probes.tbl", "|x*cg-co|1|T|F|T|T|T|T|F|1|F||F|F|601|",
             "|x*cg-co+|1|T|F|T|T|T|T|F|1|F||F|F|601|", "code 1 secondeq"),
            ("channeltype.tbl", "TEMP|3", "TEMP|5", "undefined probe 5"),
            ("k3therm.tbl", "4.096|100", "4.097|100", "100 C must be 4.096"),
            ("taskdef.tbl", "Download Dataset|F", "Download Datasets|F", "'Download Dataset' is required"),
            ("units.tbl", "Temperature|Kelvin|K|273.15|1|F", "Temperature|Kelvin|K|273.15|1|T",
             "exactly one selected unit"),
        ]
        for name, old, new, message in cases:
            with self.subTest(name=name, message=message):
                self.setUp()
                self.edit(name, old, new)
                found = self.run_checker()
                self.assertTrue(any(message in e for e in found), found)

    def test_generated_sources_are_current(self):
        self.assertEqual(check_tables.stale_generated(TABLES), [])


if __name__ == "__main__":
    unittest.main()
