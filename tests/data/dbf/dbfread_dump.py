"""Prints a table as dbfread sees it, as JSON: fields, records and deleted records."""
import datetime
import decimal
import json
import sys

from dbfread import DBF


def plain(value):
    if isinstance(value, datetime.datetime):
        return value.isoformat(timespec="milliseconds")
    if isinstance(value, datetime.date):
        return value.isoformat()
    if isinstance(value, decimal.Decimal):
        return float(value)
    if isinstance(value, bytes):
        return value.decode("latin-1")
    return value


def rows(records):
    return [{k: plain(v) for k, v in r.items()} for r in records]


table = DBF(sys.argv[1], encoding="cp1252", load=True, char_decode_errors="strict")
print(json.dumps({
    "version": table.header.dbversion,
    "fields": [[f.name, f.type, f.length, f.decimal_count] for f in table.fields],
    "records": rows(table.records),
    "deleted": rows(table.deleted),
}))
