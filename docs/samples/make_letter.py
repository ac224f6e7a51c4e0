#!/usr/bin/env python3
"""Writes docs/samples/letter.docx, the README's sample Word template: a letter
whose content controls are stored the way Word stores them: a plain-text
control showing its placeholder in three runs (one bold), a block control of
two paragraphs, a control bound to custom XML data, and a control inside a
group control; plus a «Date» placeholder for substitution."""
import sys
import zipfile

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
TYPE = "application/vnd.openxmlformats-officedocument."
DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
STORE_ID = "{7D3A52C1-8E4B-4F0A-9C61-2B5E8D4F1A37}"
DATA_NS = "urn:example:letter"


def run(text, props=""):
    space = ' xml:space="preserve"' if text != text.strip() else ""
    return f"<w:r>{f'<w:rPr>{props}</w:rPr>' if props else ''}<w:t{space}>{text}</w:t></w:r>"


def para(content, style=""):
    return f"<w:p>{f'<w:pPr><w:pStyle w:val={chr(34)}{style}{chr(34)}/></w:pPr>' if style else ''}{content}</w:p>"


def control(tag, ident, content, extra=""):
    return (f'<w:sdt><w:sdtPr><w:alias w:val="{tag}"/><w:tag w:val="{tag}"/><w:id w:val="{ident}"/>{extra}'
            f"</w:sdtPr><w:sdtContent>{content}</w:sdtContent></w:sdt>")


PLACEHOLDER = '<w:rStyle w:val="PlaceholderText"/>'
name = control("Name", 1001,
               run("Click ", PLACEHOLDER) + run("here", PLACEHOLDER + "<w:b/>") + run(" to enter text.", PLACEHOLDER),
               '<w:showingPlcHdr/><w:text/>')
city = control("City", 1002, run("Springfield"),
               f"<w:text/><w:dataBinding w:prefixMappings=\"xmlns:ns0='{DATA_NS}'\""
               f' w:xpath="/ns0:letter[1]/ns0:city[1]" w:storeItemID="{STORE_ID}"/>')
body = control("Body", 1003, para(run("We write about your order.")) + para(run("It is on its way.")), "<w:richText/>")
signer = control("Signer", 1005, run("Your name"), "<w:text/>")
closing = control("Closing", 1004, para(run("Yours sincerely,")) + para(signer), "<w:group/>")
document = (DECL + f'<w:document xmlns:w="{W}" xmlns:r="{REL}"><w:body>'
            + para(run("Letter", "<w:b/>"), "Title")
            + para(run("Date: «Date»"))
            + para(run("Dear ") + name + run(","))
            + para(run("City: ") + city)
            + body + closing
            + '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440"'
            ' w:left="1440" w:header="708" w:footer="708" w:gutter="0"/></w:sectPr></w:body></w:document>')
styles = (DECL + f'<w:styles xmlns:w="{W}"><w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="22"/></w:rPr>'
          '</w:rPrDefault></w:docDefaults>'
          '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
          '<w:style w:type="paragraph" w:styleId="Title"><w:name w:val="Title"/><w:basedOn w:val="Normal"/>'
          '<w:rPr><w:sz w:val="40"/></w:rPr></w:style>'
          '<w:style w:type="character" w:styleId="PlaceholderText"><w:name w:val="Placeholder Text"/>'
          '<w:rPr><w:color w:val="808080"/></w:rPr></w:style></w:styles>')
parts = {
    "[Content_Types].xml": DECL + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    f'<Override PartName="/word/document.xml" ContentType="{TYPE}wordprocessingml.document.main+xml"/>'
    f'<Override PartName="/word/styles.xml" ContentType="{TYPE}wordprocessingml.styles+xml"/>'
    f'<Override PartName="/customXml/itemProps1.xml" ContentType="{TYPE}customXmlProperties+xml"/></Types>',
    "_rels/.rels": DECL + f'<Relationships xmlns="{PKG}"><Relationship Id="rId1" Type="{REL}/officeDocument"'
    ' Target="word/document.xml"/></Relationships>',
    "word/_rels/document.xml.rels": DECL + f'<Relationships xmlns="{PKG}">'
    f'<Relationship Id="rId1" Type="{REL}/styles" Target="styles.xml"/>'
    f'<Relationship Id="rId2" Type="{REL}/customXml" Target="../customXml/item1.xml"/></Relationships>',
    "word/document.xml": document,
    "word/styles.xml": styles,
    "customXml/item1.xml": DECL + f'<letter xmlns="{DATA_NS}"><city>Springfield</city></letter>',
    "customXml/itemProps1.xml": DECL + f'<ds:datastoreItem ds:itemID="{STORE_ID}"'
    ' xmlns:ds="http://schemas.openxmlformats.org/officeDocument/2006/customXml">'
    f'<ds:schemaRefs><ds:schemaRef ds:uri="{DATA_NS}"/></ds:schemaRefs></ds:datastoreItem>',
    "customXml/_rels/item1.xml.rels": DECL + f'<Relationships xmlns="{PKG}"><Relationship Id="rId1"'
    f' Type="{REL}/customXmlProps" Target="itemProps1.xml"/></Relationships>',
}
with zipfile.ZipFile(sys.argv[1] if len(sys.argv) > 1 else "letter.docx", "w", zipfile.ZIP_DEFLATED) as z:
    for part, text in parts.items():
        info = zipfile.ZipInfo(part, date_time=(2024, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, text.encode("utf-8"))
