"""Reads Excel workbooks with outside programs and prints, as JSON, every cell that holds a value
with its look: {"KIND=PATH": {"sheet": name, "cells": {"A1": {...}}, "widths": {"A": w}}}.

KIND is xls (xlrd, with its formatting), xlsx (openpyxl), or office-xls / office-xlsx: the file
converted to xlsx by LibreOffice (a profile of its own) and then read by openpyxl. A cell is
{"value": number or text or ISO date-time, "format": number format, "bold", "italic", "font",
"size", "align": "general", "left" or "right"}; a formula cell also has "formula"."""
import datetime
import json
import sys
import tempfile

import read_exports

ALIGN = {0: 'general', 1: 'left', 3: 'right'}


def iso(value):
    # To the nearest second: the serial dates carry a little rounding.
    return (value + datetime.timedelta(microseconds=500000)).strftime('%Y-%m-%dT%H:%M:%S')


def letters(col):
    out = ''
    col += 1
    while col:
        col, rem = divmod(col - 1, 26)
        out = chr(65 + rem) + out
    return out


def read_xls(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    sheet = book.sheet_by_index(0)
    cells = {}
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            kind = sheet.cell_type(r, c)
            if kind in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                continue
            value = sheet.cell_value(r, c)
            if kind == xlrd.XL_CELL_DATE:
                value = iso(xlrd.xldate.xldate_as_datetime(value, book.datemode))
            xf = book.xf_list[sheet.cell_xf_index(r, c)]
            font = book.font_list[xf.font_index]
            cells[letters(c) + str(r + 1)] = {
                'value': value, 'format': book.format_map[xf.format_key].format_str,
                'bold': bool(font.bold), 'italic': bool(font.italic), 'font': font.name,
                'size': font.height / 20, 'align': ALIGN.get(xf.alignment.hor_align, '?')}
    widths = {letters(c): info.width / 256 for c, info in sheet.colinfo_map.items()}
    return {'sheet': sheet.name, 'biff': book.biff_version, 'cells': cells, 'widths': widths}


def read_xlsx(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    values = openpyxl.load_workbook(path, data_only=True).worksheets[0]
    sheet = book.worksheets[0]
    cells = {}
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            value = values[cell.coordinate].value
            if isinstance(value, datetime.datetime):
                value = iso(value)
            entry = {'value': value, 'format': cell.number_format, 'bold': bool(cell.font.b),
                     'italic': bool(cell.font.i), 'font': cell.font.name,
                     'size': float(cell.font.sz), 'align': cell.alignment.horizontal or 'general'}
            if isinstance(cell.value, str) and cell.value.startswith('='):
                entry['formula'] = cell.value.upper()
            cells[cell.coordinate] = entry
    widths = {k: d.width for k, d in sheet.column_dimensions.items() if d.width}
    return {'sheet': sheet.title, 'cells': cells, 'widths': widths}


def read_office(paths):
    result = {}
    with tempfile.TemporaryDirectory() as work:
        for path, converted in zip(paths, read_exports.convert_office(paths, work, 'xlsx')):
            result[path] = read_xlsx(converted)
    return result


def main():
    result = {}
    office = []
    for arg in sys.argv[1:]:
        kind, path = arg.split('=', 1)
        if kind == 'xls':
            result[arg] = read_xls(path)
        elif kind == 'xlsx':
            result[arg] = read_xlsx(path)
        elif kind in ('office-xls', 'office-xlsx'):
            office.append((arg, path))
        else:
            raise SystemExit('unknown kind ' + kind)
    if office:
        read = read_office([path for _, path in office])
        for arg, path in office:
            result[arg] = read[path]
    json.dump(result, sys.stdout)


if __name__ == '__main__':
    main()
