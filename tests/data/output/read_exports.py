"""Reads export files with outside programs and prints their cells as JSON: {"KIND=PATH": rows}, each
row a list of cells, each cell a text, a number, an ISO date-time or null.

Arguments: KIND=PATH ..., KIND one of csv, blank, fixed, xlsx, xls, lotus, office, html.
The office files (DIF, SYLK, Multiplan) go through one LibreOffice run with a profile of its
own; the Lotus worksheets through wks2csv."""
import csv
import datetime
import io
import json
import os
import subprocess
import sys
import tempfile


def iso(value):
    return value.strftime('%Y-%m-%dT%H:%M:%S')


def read_csv_text(text, delimiter=','):
    return [row for row in csv.reader(io.StringIO(text, newline=''), delimiter=delimiter)]


def read_delimited(path, delimiter):
    with open(path, newline='', encoding='cp1252') as f:
        return read_csv_text(f.read(), delimiter)


def read_xlsx(path):
    import openpyxl
    book = openpyxl.load_workbook(path, read_only=True, data_only=True)
    sheet = book.worksheets[0]
    rows = []
    for row in sheet.iter_rows(values_only=True):
        rows.append([iso(v) if isinstance(v, datetime.datetime) else v for v in row])
    return {'sheet': sheet.title, 'rows': rows}


def read_xls(path):
    import xlrd
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    rows = []
    for r in range(sheet.nrows):
        row = []
        for c in range(sheet.ncols):
            kind = sheet.cell_type(r, c)
            value = sheet.cell_value(r, c)
            if kind == xlrd.XL_CELL_DATE:
                row.append(iso(xlrd.xldate.xldate_as_datetime(value, book.datemode)))
            elif kind in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                row.append(None)
            else:
                row.append(value)
        rows.append(row)
    return {'biff': book.biff_version, 'rows': rows}


def read_lotus(path):
    out = subprocess.run(['wks2csv', path], capture_output=True, check=True).stdout
    rows = read_csv_text(out.decode('cp1252'))
    while rows and not rows[-1]:
        rows.pop()
    return rows[1:]  # wks2csv's own heading line Col1, Col2 ...


def convert_office(paths, work, target):
    """The files converted by one LibreOffice run (a profile of its own in `work`) to the type
    `target`; the converted files' paths, in order."""
    profile = 'file://' + os.path.join(work, 'profile')
    names = []
    for k, path in enumerate(paths):
        # Distinct names: the converter names its output after the input.
        name = os.path.join(work, 'f%d_%s' % (k, os.path.basename(path)))
        with open(path, 'rb') as src, open(name, 'wb') as dst:
            dst.write(src.read())
        names.append(name)
    subprocess.run(['soffice', '-env:UserInstallation=' + profile, '--headless',
                    '--convert-to', target, '--outdir', os.path.join(work, 'out')] + names,
                   capture_output=True, check=True, timeout=120)
    return [os.path.join(work, 'out', os.path.splitext(os.path.basename(n))[0] + '.' + target)
            for n in names]


def read_office(paths):
    result = {}
    with tempfile.TemporaryDirectory() as work:
        for path, converted in zip(paths, convert_office(paths, work, 'csv')):
            with open(converted, newline='', encoding='utf-8') as f:
                result[path] = read_csv_text(f.read())
    return result


def read_html(path):
    import html5lib
    with open(path, 'rb') as f:
        document = html5lib.parse(f, namespaceHTMLElements=False)
    meta = [m.get('charset') for m in document.iter('meta') if m.get('charset')]
    rows = []
    for tr in document.iter('tr'):
        rows.append([''.join(cell.itertext()) for cell in tr if cell.tag in ('td', 'th')])
    heading = ''.join(document.find('body').find('h4').itertext())
    return {'charset': meta, 'title': ''.join(document.find('head').find('title').itertext()),
            'heading': heading, 'rows': rows}


def main():
    result = {}
    office = []
    for arg in sys.argv[1:]:
        kind, path = arg.split('=', 1)
        if kind == 'csv':
            result[arg] = read_delimited(path, ',')
        elif kind == 'blank':
            result[arg] = read_delimited(path, ' ')
        elif kind == 'fixed':
            result[arg] = read_delimited(path, ',')
        elif kind == 'xlsx':
            result[arg] = read_xlsx(path)
        elif kind == 'xls':
            result[arg] = read_xls(path)
        elif kind == 'lotus':
            result[arg] = read_lotus(path)
        elif kind == 'html':
            result[arg] = read_html(path)
        elif kind == 'office':
            office.append(path)
        else:
            raise SystemExit('unknown kind ' + kind)
    if office:
        for path, rows in read_office(office).items():
            result['office=' + path] = rows
    json.dump(result, sys.stdout)


if __name__ == '__main__':
    main()
