package com.kivro.plinthtest;

import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpServer;
import java.io.IOException;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * A web server on the loopback address for the URL tests: /docs/... answers a PDF type,
 * /named/ sends a file name in its disposition header, /site/ answers HTML.
 */
final class LoopbackServer {
    private final HttpServer server;
    private final List<String> requests = Collections.synchronizedList(new ArrayList<>());

    LoopbackServer() throws IOException {
        server = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 0);
        server.createContext("/docs/", exchange -> answer(exchange, "application/pdf", null, "%PDF-1.4 test"));
        server.createContext("/named/", exchange -> answer(exchange, "text/plain",
                "attachment; filename=\"report 2.txt\"; size=9", "named doc"));
        server.createContext("/site/", exchange -> answer(exchange, "text/html; charset=UTF-8", null, "<p>hi</p>"));
        server.start();
    }

    String baseAddress() {
        return "http://127.0.0.1:" + server.getAddress().getPort();
    }

    List<String> requests() {
        return new ArrayList<>(requests);
    }

    void stop() {
        server.stop(0);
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
