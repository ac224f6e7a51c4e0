#!/usr/bin/env python3
"""Writes docs/samples/invoice.xlsx, the README's sample workbook: an invoice
sheet whose totals are formulas over a sheet of line items, laid out as a
spreadsheet program saves it (shared texts, styles, cached formula results)."""
import sys
import zipfile

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
TYPE = "application/vnd.openxmlformats-officedocument.spreadsheetml."
DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'

TEXTS = ["Invoice", "Customer", "Date", "Due", "Net", "VAT", "Total", "Item", "Quantity", "Amount",
         "Design", "Printing", "Delivery"]


def s(ref, text, style=0):
    return f'<c r="{ref}"{f" s={chr(34)}{style}{chr(34)}" if style else ""} t="s"><v>{TEXTS.index(text)}</v></c>'


def n(ref, value, style=0):
    return f'<c r="{ref}"{f" s={chr(34)}{style}{chr(34)}" if style else ""}><v>{value}</v></c>'


def f(ref, formula, value, style=0):
    formula = formula.replace("&", "&amp;").replace("'", "&apos;")
    return f'<c r="{ref}"{f" s={chr(34)}{style}{chr(34)}" if style else ""}><f>{formula}</f><v>{value}</v></c>'


def sheet(rows, cols=""):
    body = "".join(f'<row r="{r}">{"".join(cells)}</row>' for r, cells in rows)
    return (DECL + f'<worksheet xmlns="{MAIN}" xmlns:r="{REL}">{cols}<sheetData>{body}</sheetData>'
            '<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/></worksheet>')


BOLD, DATE, MONEY = 1, 2, 3
invoice = sheet([
    (1, [s("A1", "Invoice", BOLD)]),
    (3, [s("A3", "Customer")]),
    (4, [s("A4", "Date"), '<c r="B4" s="2"/>']),
    (5, [s("A5", "Due"), f("B5", "IF(B4=\"\",\"\",B4+30)", "", DATE).replace("<c r=\"B5\" s=\"2\">", "<c r=\"B5\" s=\"2\" t=\"str\">")]),
    (7, [s("A7", "Net"), f("B7", "SUM('Line Items'!C2:C4)", "1700", MONEY)]),
    (8, [s("A8", "VAT"), f("B8", "B7*0.2", "340", MONEY)]),
    (9, [s("A9", "Total", BOLD), f("B9", "B7+B8", "2040", MONEY)]),
], '<cols><col min="1" max="1" width="12" customWidth="1"/><col min="2" max="2" width="24" customWidth="1"/></cols>')
items = sheet([
    (1, [s("A1", "Item", BOLD), s("B1", "Quantity", BOLD), s("C1", "Amount", BOLD)]),
    (2, [s("A2", "Design"), n("B2", 1), n("C2", 900, MONEY)]),
    (3, [s("A3", "Printing"), n("B3", 500), n("C3", 650, MONEY)]),
    (4, [s("A4", "Delivery"), n("B4", 1), n("C4", 150, MONEY)]),
])
styles = (DECL + f'<styleSheet xmlns="{MAIN}"><numFmts count="1"><numFmt numFmtId="164" formatCode="#,##0.00"/></numFmts>'
          '<fonts count="2"><font><sz val="11"/><name val="Calibri"/></font><font><b/><sz val="11"/><name val="Calibri"/></font></fonts>'
          '<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>'
          '<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>'
          '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
          '<cellXfs count="4"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
          '<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>'
          '<xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>'
          '<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>'
          '<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>')
strings = DECL + f'<sst xmlns="{MAIN}" count="{len(TEXTS)}" uniqueCount="{len(TEXTS)}">' + "".join(
    f"<si><t>{t}</t></si>" for t in TEXTS) + "</sst>"
parts = {
    "[Content_Types].xml": DECL + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    f'<Override PartName="/xl/workbook.xml" ContentType="{TYPE}sheet.main+xml"/>'
    f'<Override PartName="/xl/worksheets/sheet1.xml" ContentType="{TYPE}worksheet+xml"/>'
    f'<Override PartName="/xl/worksheets/sheet2.xml" ContentType="{TYPE}worksheet+xml"/>'
    f'<Override PartName="/xl/styles.xml" ContentType="{TYPE}styles+xml"/>'
    f'<Override PartName="/xl/sharedStrings.xml" ContentType="{TYPE}sharedStrings+xml"/></Types>',
    "_rels/.rels": DECL + f'<Relationships xmlns="{PKG}"><Relationship Id="rId1" Type="{REL}/officeDocument"'
    ' Target="xl/workbook.xml"/></Relationships>',
    "xl/workbook.xml": DECL + f'<workbook xmlns="{MAIN}" xmlns:r="{REL}"><sheets>'
    '<sheet name="Invoice" sheetId="1" r:id="rId1"/><sheet name="Line Items" sheetId="2" r:id="rId2"/>'
    '</sheets><calcPr calcId="191029"/></workbook>',
    "xl/_rels/workbook.xml.rels": DECL + f'<Relationships xmlns="{PKG}">'
    f'<Relationship Id="rId1" Type="{REL}/worksheet" Target="worksheets/sheet1.xml"/>'
    f'<Relationship Id="rId2" Type="{REL}/worksheet" Target="worksheets/sheet2.xml"/>'
    f'<Relationship Id="rId3" Type="{REL}/styles" Target="styles.xml"/>'
    f'<Relationship Id="rId4" Type="{REL}/sharedStrings" Target="sharedStrings.xml"/></Relationships>',
    "xl/worksheets/sheet1.xml": invoice,
    "xl/worksheets/sheet2.xml": items,
    "xl/styles.xml": styles,
    "xl/sharedStrings.xml": strings,
}
with zipfile.ZipFile(sys.argv[1] if len(sys.argv) > 1 else "invoice.xlsx", "w", zipfile.ZIP_DEFLATED) as z:
    for name, text in parts.items():
        info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, text)
