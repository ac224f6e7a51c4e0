package com.kivro.quillet.extract;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import com.kivro.plinth.FeedbackException;
import java.io.ByteArrayOutputStream;
import org.apache.poi.hssf.record.crypto.Biff8EncryptionKey;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.junit.jupiter.api.Test;

/** Excel 97-2003 workbooks protected by a password, as Excel writes them (RC4 with CryptoAPI). */
class LegacyExcelProtectionTest {
    /** Excel's password for a workbook that only asks for one to modify it. */
    private static final String READ_ONLY_PASSWORD = "VelvetSweatshop";

    @Test
    void aProtectedWorkbookSaysSoAndOneProtectedOnlyAgainstChangesReads() throws Exception {
        assertEquals("Tea\r", TextExtractionTest.text("open.xls", protectedXls(READ_ONLY_PASSWORD), null, false));
        FeedbackException locked = assertThrows(FeedbackException.class,
                () -> TextExtractionTest.text("locked.xls", protectedXls("secret"), null, false));
        assertEquals("The Excel 97-2003 workbook locked.xls is protected by a password, so its text cannot be read;"
                + " save a copy without the password and read that", locked.getMessage());
    }

    /** A protection record naming the newer kind of protection, which no 97-2003 workbook has. */
    @Test
    void aProtectionRecordOfAnImpossibleKindIsReportedWithoutTheLibrarysClassNames() throws Exception {
        byte[] xls = protectedXls("secret");
        int record = filePassRecord(xls);
        xls[record + 6] = 4; // version 4.4 instead of 4.2
        xls[record + 8] = 4;
        FeedbackException refused = assertThrows(FeedbackException.class,
                () -> TextExtractionTest.text("odd.xls", xls, null, false));
        assertEquals("The Excel 97-2003 workbook odd.xls is protected by a password of a kind it cannot have,"
                + " or its protection is damaged; its text cannot be read", refused.getMessage());
    }

    private static byte[] protectedXls(String password) throws Exception {
        try (HSSFWorkbook workbook = new HSSFWorkbook(); ByteArrayOutputStream out = new ByteArrayOutputStream()) {
            workbook.createSheet("Prices").createRow(0).createCell(0).setCellValue("Tea");
            Biff8EncryptionKey.setCurrentUserPassword(password);
            try {
                workbook.write(out);
            } finally {
                Biff8EncryptionKey.setCurrentUserPassword(null);
            }
            return out.toByteArray();
        }
    }

    /** The offset of the FILEPASS record (id 0x2F, RC4 type 1) in the workbook stream. */
    private static int filePassRecord(byte[] xls) {
        for (int at = 0; at + 10 < xls.length; at++) {
            int length = (xls[at + 2] & 0xFF) | (xls[at + 3] & 0xFF) << 8;
            if (xls[at] == 0x2F && xls[at + 1] == 0 && xls[at + 4] == 1 && xls[at + 5] == 0
                    && length > 20 && length < 600 && xls[at + 6] == 4 && xls[at + 8] == 2) {
                return at;
            }
        }
        throw new AssertionError("no protection record");
    }
}
