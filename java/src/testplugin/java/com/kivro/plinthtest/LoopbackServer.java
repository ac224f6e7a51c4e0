package com.kivro.plinthtest;

import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpServer;
import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * A web server on the loopback address for the URL tests: /docs/... answers a PDF type,
 * /named/ sends a file name in its disposition header, /site/ answers HTML. A second,
 * misbehaving server (faultyAddress) answers /short/ with 5 of 20 declared bytes and closes,
 * /stall/ with those 5 bytes and then silence, /silent/ with nothing at all, and /trickle/ with
 * those 5 bytes and then one byte every 200 ms, never long enough silent for a read to time out.
 */
final class LoopbackServer {
    private final HttpServer server;
    private final List<String> requests = Collections.synchronizedList(new ArrayList<>());
    private final ServerSocket faulty;
    private final List<Socket> held = Collections.synchronizedList(new ArrayList<>());

    LoopbackServer() throws IOException {
        server = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 0);
        server.createContext("/docs/", exchange -> answer(exchange, "application/pdf", null, "%PDF-1.4 test"));
        server.createContext("/named/", exchange -> answer(exchange, "text/plain",
                "attachment; filename=\"report 2.txt\"; size=9", "named doc"));
        server.createContext("/site/", exchange -> answer(exchange, "text/html; charset=UTF-8", null, "<p>hi</p>"));
        server.start();
        faulty = new ServerSocket(0, 50, InetAddress.getLoopbackAddress());
        Thread acceptor = new Thread(this::acceptFaulty, "faulty loopback server");
        acceptor.setDaemon(true);
        acceptor.start();
    }

    String faultyAddress() {
        return "http://127.0.0.1:" + faulty.getLocalPort();
    }

    private void acceptFaulty() {
        while (!faulty.isClosed()) {
            try {
                Socket socket = faulty.accept();
                held.add(socket);
                String path = new BufferedReader(new InputStreamReader(socket.getInputStream(),
                        StandardCharsets.ISO_8859_1)).readLine();
                OutputStream out = socket.getOutputStream();
                if (path != null && !path.contains(" /silent/")) {
                    out.write(("HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\nContent-Length: 20\r\n"
                            + "Connection: close\r\n\r\n%PDF-").getBytes(StandardCharsets.ISO_8859_1));
                    out.flush();
                }
                if (path != null && path.contains(" /short/")) {
                    socket.close();
                }
                if (path != null && path.contains(" /trickle/")) {
                    trickle(socket);
                }
                // /stall/ and /silent/ keep the connection open until the server stops.
            } catch (IOException e) {
                return;
            }
        }
    }

    private static void trickle(Socket socket) {
        Thread thread = new Thread(() -> {
            try {
                OutputStream out = socket.getOutputStream();
                for (int i = 0; i < 15; i++) {
                    Thread.sleep(200);
                    out.write('x');
                    out.flush();
                }
            } catch (IOException | InterruptedException e) {
                // the client gave up, or the server stopped
            }
        }, "trickling loopback answer");
        thread.setDaemon(true);
        thread.start();
    }

    String baseAddress() {
        return "http://127.0.0.1:" + server.getAddress().getPort();
    }

    List<String> requests() {
        return new ArrayList<>(requests);
    }

    void stop() {
        server.stop(0);
        try {
            faulty.close();
            synchronized (held) {
                for (Socket socket : held) {
                    socket.close();
                }
            }
        } catch (IOException e) {
            // closing a test server: nothing to report
        }
    }

    private void answer(HttpExchange exchange, String type, String disposition, String body) throws IOException {
        requests.add(exchange.getRequestURI().getRawPath());
        byte[] bytes = body.getBytes(StandardCharsets.UTF_8);
        exchange.getResponseHeaders().add("Content-Type", type);
        if (disposition != null) {
            exchange.getResponseHeaders().add("Content-Disposition", disposition);
        }
        exchange.sendResponseHeaders(200, bytes.length);
        try (OutputStream out = exchange.getResponseBody()) {
            out.write(bytes);
        }
    }
}
