package com.kivro.plinth.inputs;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.kivro.plinth.settings.FrameworkSettings;
import com.sun.net.httpserver.HttpServer;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.net.SocketTimeoutException;
import java.net.URL;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

/** Servers that answer too slowly: each one second a byte, in the body or the headers, or never. */
class DownloadDeadlineTest {
    private static final int LIMIT_MILLIS = 1500;
    private final CountDownLatch stop = new CountDownLatch(1);
    private final List<AutoCloseable> servers = new ArrayList<>();

    @BeforeEach
    void shortLimit() {
        System.setProperty(FrameworkSettings.LOADED_PROPERTY, "true");
        System.setProperty(InputSources.DEADLINE_PROPERTY, String.valueOf(LIMIT_MILLIS));
    }

    @AfterEach
    void stopServers() throws Exception {
        System.clearProperty(InputSources.DEADLINE_PROPERTY);
        stop.countDown();
        for (AutoCloseable server : servers) {
            server.close();
        }
    }

    @Test
    void aBodyTrickledAByteASecondFailsAtTheDeadlineNamingAddressAndLimit() throws Exception {
        HttpServer server = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 0);
        server.createContext("/slow.txt", exchange -> {
            exchange.sendResponseHeaders(200, 100);
            try (OutputStream body = exchange.getResponseBody()) {
                for (int i = 0; i < 100 && !pause(1000); i++) {
                    body.write('x');
                    body.flush();
                }
            }
        });
        server.start();
        servers.add(() -> server.stop(0));
        String address = "http://user:secret@127.0.0.1:" + server.getAddress().getPort() + "/slow.txt";
        assertFailsWithinTheLimit(address, "http://127.0.0.1:" + server.getAddress().getPort() + "/slow.txt");
    }

    @Test
    void headersTrickledAndASilentServerFailAtTheDeadline() throws Exception {
        String trickling = rawServer(out -> {
            out.write("HTTP/1.1 200 OK\r\n".getBytes(StandardCharsets.US_ASCII));
            for (int i = 0; i < 100 && !pause(1000); i++) {
                out.write(("X-Wait-" + i + ": 1\r\n").getBytes(StandardCharsets.US_ASCII));
                out.flush();
            }
        });
        assertFailsWithinTheLimit(trickling, trickling);
        String silent = rawServer(out -> pause(60_000));
        assertFailsWithinTheLimit(silent, silent);
    }

    @Test
    void aQuickDownloadIsUntouchedByTheDeadline() throws Exception {
        HttpServer server = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 0);
        server.createContext("/quick.txt", exchange -> {
            exchange.sendResponseHeaders(200, 5);
            try (OutputStream body = exchange.getResponseBody()) {
                body.write("hello".getBytes(StandardCharsets.US_ASCII));
            }
        });
        server.start();
        servers.add(() -> server.stop(0));
        InputStreamInfo info = InputSources.forUrl(new URL("http://127.0.0.1:" + server.getAddress().getPort()
                + "/quick.txt"));
        try (InputStream in = info.getStream()) {
            assertArrayEquals("hello".getBytes(StandardCharsets.US_ASCII), in.readAllBytes());
        }
        assertEquals("quick.txt", info.getName());
    }

    private void assertFailsWithinTheLimit(String address, String shown) {
        long start = System.nanoTime();
        SocketTimeoutException e = assertThrows(SocketTimeoutException.class, () -> {
            InputStreamInfo info = InputSources.forUrl(new URL(address));
            try (InputStream in = info.getStream()) {
                in.readAllBytes();
            }
        });
        long tookMillis = TimeUnit.NANOSECONDS.toMillis(System.nanoTime() - start);
        assertTrue(tookMillis >= LIMIT_MILLIS - 100 && tookMillis < LIMIT_MILLIS + 3000, "took " + tookMillis);
        assertTrue(e.getMessage().startsWith("The download from " + shown + " did not finish within 1.5 seconds"),
                e.getMessage());
        assertTrue(e.getMessage().endsWith("the limit is the setting " + InputSources.DEADLINE_PROPERTY),
                e.getMessage());
    }

    private interface Answer {
        void write(OutputStream out) throws IOException;
    }

    /** A server that answers each connection by hand; its address. */
    private String rawServer(Answer answer) throws IOException {
        ServerSocket socket = new ServerSocket(0, 5, InetAddress.getLoopbackAddress());
        servers.add(socket);
        Thread thread = new Thread(() -> {
            while (!socket.isClosed()) {
                try (Socket client = socket.accept()) {
                    answer.write(client.getOutputStream());
                } catch (IOException e) {
                    // the client gave up, or the test ended
                }
            }
        }, "Slow server");
        thread.setDaemon(true);
        thread.start();
        return "http://127.0.0.1:" + socket.getLocalPort() + "/doc.docx";
    }

    /** Waits, and tells whether the test has ended meanwhile. */
    private boolean pause(long millis) {
        try {
            return stop.await(millis, TimeUnit.MILLISECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return true;
        }
    }
}
