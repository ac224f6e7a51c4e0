package com.kivro.plinth.gui;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import com.kivro.plinth.DiscoveryFixture;
import com.sun.net.httpserver.HttpServer;
import java.io.File;
import java.io.IOException;
import java.io.StringWriter;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.URLDecoder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

/** The bug report's form post, received by a loopback server of the test's own. */
class BugReportSubmissionTest {
    private HttpServer server;
    private final List<String> bodies = new ArrayList<>();
    private volatile int status = 200;
    private volatile String answer = "thanks";
    private final DiscoveryFixture plugin = new DiscoveryFixture();

    @BeforeEach
    void startServer() throws IOException {
        server = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 0);
        server.createContext("/BugReporter/Plugin", exchange -> {
            synchronized (bodies) {
                bodies.add(exchange.getRequestMethod() + " "
                        + new String(exchange.getRequestBody().readAllBytes(), StandardCharsets.UTF_8));
            }
            byte[] reply = answer.getBytes(StandardCharsets.UTF_8);
            exchange.sendResponseHeaders(status, reply.length);
            exchange.getResponseBody().write(reply);
            exchange.close();
        });
        server.start();
        System.setProperty(BugReportSubmission.ADDRESS_PROPERTY,
                "http://127.0.0.1:" + server.getAddress().getPort() + "/BugReporter/Plugin");
    }

    @AfterEach
    void stopServer() {
        server.stop(0);
        System.clearProperty(BugReportSubmission.ADDRESS_PROPERTY);
    }

    @Test
    void fieldsArriveInOrderUtf8UrlEncodedWithoutTheLogUnlessTicked() throws Exception {
        new BugReportSubmission(plugin).submit("a+b@example.com", "+41 1 234", "It crashed & burned: 100% \u00e9\u6f22",
                false);
        assertEquals(List.of("POST email=a%2Bb%40example.com&phone=%2B41+1+234"
                + "&problemReport=It+crashed+%26+burned%3A+100%25+%C3%A9%E6%BC%A2"
                + "&pluginName=Discovery+fixture&pluginVersion=1"), bodies);
    }

    @Test
    void anEmptyEmailSendsNothing() {
        for (String email : new String[] {"", "  ", null}) {
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                    () -> new BugReportSubmission(plugin).submit(email, "1", "problem", true));
            assertEquals("You must include an email address", e.getMessage());
        }
        assertTrue(bodies.isEmpty());
    }

    @Test
    void aRefusedReportFailsWithTheServicesAnswer() {
        status = 503;
        answer = "Service down for maintenance";
        IllegalStateException e = assertThrows(IllegalStateException.class,
                () -> new BugReportSubmission(plugin).submit("a@b.c", "", "", false));
        assertEquals("Service down for maintenance", e.getMessage());
    }

    @Test
    void theLogIsSentInBlocksWithoutSplittingACharacter() throws Exception {
        File log = File.createTempFile("bug-log", ".log");
        log.deleteOnExit();
        // A character outside the basic plane straddles the first block boundary.
        String text = "x".repeat(BugReportSubmission.LOG_BLOCK_CHARS - 1) + "\uD83D\uDE00 & done\n";
        Files.writeString(log.toPath(), text);
        StringWriter body = new StringWriter();
        BugReportSubmission.writeLog(log, body);
        assertEquals(text, URLDecoder.decode(body.toString(), StandardCharsets.UTF_8));
    }
}
