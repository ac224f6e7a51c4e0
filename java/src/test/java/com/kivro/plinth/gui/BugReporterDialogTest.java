package com.kivro.plinth.gui;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeFalse;
import com.kivro.plinth.DiscoveryFixture;
import com.sun.net.httpserver.HttpServer;
import java.awt.Dialog;
import java.awt.EventQueue;
import java.awt.GraphicsEnvironment;
import java.awt.Window;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import javax.swing.JDialog;
import javax.swing.JOptionPane;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

/**
 * The bug reporter as a user meets it: a failure shows a message box and keeps the dialog
 * open, a good report is sent and closes it. Needs a display (ctest runs it under Xvfb as
 * GuiOnDisplay.BugReporterDialog); skipped without one.
 */
class BugReporterDialogTest {
    private HttpServer server;
    private final List<String> bodies = new ArrayList<>();
    private BugReporter reporter;

    @BeforeEach
    void setUp() throws Exception {
        assumeFalse(GraphicsEnvironment.isHeadless(), "needs a display");
        server = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 0);
        server.createContext("/BugReporter/Plugin", exchange -> {
            synchronized (bodies) {
                bodies.add(new String(exchange.getRequestBody().readAllBytes(), StandardCharsets.UTF_8));
            }
            exchange.sendResponseHeaders(200, -1);
            exchange.close();
        });
        server.start();
        System.setProperty(BugReportSubmission.ADDRESS_PROPERTY,
                "http://127.0.0.1:" + server.getAddress().getPort() + "/BugReporter/Plugin");
        EventQueue.invokeAndWait(() -> {
            reporter = new BugReporter(null, new DiscoveryFixture());
            reporter.setModalityType(Dialog.ModalityType.MODELESS);
            reporter.setVisible(true);
        });
    }

    @AfterEach
    void tearDown() throws Exception {
        if (server != null) {
            server.stop(0);
            System.clearProperty(BugReportSubmission.ADDRESS_PROPERTY);
            EventQueue.invokeAndWait(() -> reporter.dispose());
        }
    }

    /** The message box the dialog shows, closed once its text has been read. */
    private String messageBoxText(String title) throws Exception {
        for (int tries = 0; tries < 200; tries++) {
            String[] text = new String[1];
            EventQueue.invokeAndWait(() -> {
                for (Window window : Window.getWindows()) {
                    if (window instanceof JDialog && window.isShowing() && title.equals(((JDialog) window).getTitle())) {
                        JOptionPane pane = (JOptionPane) ((JDialog) window).getContentPane().getComponent(0);
                        text[0] = String.valueOf(pane.getMessage());
                        window.dispose();
                    }
                }
            });
            if (text[0] != null) {
                return text[0];
            }
            Thread.sleep(50);
        }
        return null;
    }

    @Test
    void aMissingEmailIsShownAndTheDialogStaysOpen() throws Exception {
        EventQueue.invokeLater(() -> reporter.submit());
        assertEquals("You must include an email address", messageBoxText("Could not submit bug report"));
        EventQueue.invokeAndWait(() -> assertTrue(reporter.isShowing()));
        assertTrue(bodies.isEmpty());
    }

    @Test
    void aGoodReportIsSentWithoutTheLogWhenUntickedAndClosesTheDialog() throws Exception {
        EventQueue.invokeAndWait(() -> {
            assertTrue(reporter.includeLog.isSelected(), "ticked at start");
            reporter.email.setText("user@example.com");
            reporter.problem.setText("The dialog works");
            reporter.includeLog.setSelected(false);
            reporter.submit();
            assertFalse(reporter.isShowing());
        });
        assertEquals(1, bodies.size());
        assertTrue(bodies.get(0).startsWith("email=user%40example.com&phone=&problemReport=The+dialog+works&"),
                bodies.get(0));
        assertFalse(bodies.get(0).contains("&log="));
    }

    @Test
    void aFailedPostIsShownWithItsReason() throws Exception {
        server.stop(0);
        EventQueue.invokeAndWait(() -> reporter.email.setText("user@example.com"));
        EventQueue.invokeLater(() -> reporter.submit());
        String text = messageBoxText("Could not submit bug report");
        assertTrue(text != null && !text.isEmpty() && !text.equals("null"), String.valueOf(text));
        EventQueue.invokeAndWait(() -> assertTrue(reporter.isShowing()));
    }
}
