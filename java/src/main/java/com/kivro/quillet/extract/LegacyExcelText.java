package com.kivro.quillet.extract;

import com.kivro.plinth.FeedbackException;
import com.kivro.quillet.kinds.DocumentKind;
import java.io.IOException;
import java.io.InputStream;
import org.apache.poi.EncryptedDocumentException;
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

    /** Whether the failure came from reading the workbook's protection record, whose texts name classes. */
    private static boolean inEncryptionHeader(Throwable failure) {
        for (StackTraceElement frame : failure.getStackTrace()) {
            if (frame.getClassName().startsWith("org.apache.poi.poifs.crypt.")) {
                return true;
            }
        }
        return false;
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
        } catch (EncryptedDocumentException e) {
            throw new FeedbackException("The Excel 97-2003 workbook " + source.name() + " is protected by a password,"
                    + " so its text cannot be read; save a copy without the password and read that", e);
        } catch (IOException | RuntimeException | StackOverflowError e) {
            if (inEncryptionHeader(e)) {
                throw new FeedbackException("The Excel 97-2003 workbook " + source.name() + " is protected by a"
                        + " password of a kind it cannot have, or its protection is damaged; its text cannot be read", e);
            }
            throw ReadOnlyText.unreadable(DocumentKind.LEGACY_EXCEL, source, e);
        }
    }
}
