package com.kivro.quillet.extract;

import com.kivro.plinth.FeedbackException;
import com.kivro.quillet.kinds.DocumentKind;
import java.io.IOException;
import java.io.InputStream;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.ss.usermodel.Cell;
import org.apache.poi.ss.usermodel.CellType;
import org.apache.poi.ss.usermodel.Row;
import org.apache.poi.ss.usermodel.Sheet;

/**
 * Excel 97-2003 (.xls) text through POI: the text cells of each row in column order, each
 * followed by a tab; numbers, dates, formulas and booleans give nothing. A row ends by losing
 * its last tab and gaining a carriage return, once some text has been collected.
 */
final class LegacyExcelText {
    private LegacyExcelText() {
    }

    static String read(Source source) throws FeedbackException {
        try (InputStream in = source.open(); HSSFWorkbook workbook = new HSSFWorkbook(in)) {
            StringBuilder out = new StringBuilder();
            for (Sheet sheet : workbook) {
                for (Row row : sheet) {
                    for (Cell cell : row) {
                        if (cell.getCellType() == CellType.STRING) {
                            out.append(cell.getStringCellValue()).append('\t');
                        }
                    }
                    if (out.length() > 0) {
                        if (out.charAt(out.length() - 1) == '\t') {
                            out.setLength(out.length() - 1);
                        }
                        out.append('\r');
                    }
                }
            }
            return out.toString();
        } catch (IOException | RuntimeException | StackOverflowError e) {
            throw ReadOnlyText.unreadable(DocumentKind.LEGACY_EXCEL, source, e);
        }
    }
}
