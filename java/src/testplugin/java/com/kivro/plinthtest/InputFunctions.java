package com.kivro.plinthtest;

import com.kivro.plinth.FMFunction;
import com.kivro.plinth.PluginUtils;
import com.kivro.plinth.inputs.InputStreamInfo;
import com.kivro.plinth.types.FMBinary;
import com.kivro.plinth.types.FMData;
import com.kivro.plinth.types.FMText;
import com.kivro.plinth.types.QuadChar;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.util.Properties;
import java.util.TreeMap;

/** Test functions for named inputs, options and the local-file-access setting. */
public abstract class InputFunctions extends ContainerFunctions {
    private LoopbackServer server;

    /** Name, length, content type and content of the input an argument names. */
    public FMText PlinthTestInput(InputStreamInfo input) throws IOException {
        return new FMText(describe(input));
    }

    /** The same, opened inside the call, so refusals become the last error. */
    public FMText PlinthTestOpen(FMData argument) throws IOException {
        return new FMText(describe(PluginUtils.getInputStreamInfo(argument, getContext())));
    }

    /** The named input of a container made here with one stream of the given type and no file name. */
    public FMText PlinthTestUnnamedInput(String type) throws IOException {
        FMBinary container = new FMBinary();
        container.addDataStream("abc".getBytes(StandardCharsets.UTF_8), new QuadChar(type));
        return new FMText(describe(container.getInputStreamInfo(getContext())));
    }

    private static String describe(InputStreamInfo input) throws IOException {
        if (input == null) {
            return "null";
        }
        String content = "";
        try (InputStream in = input.getStream()) {
            if (in != null) {
                content = new String(in.readNBytes(200), StandardCharsets.UTF_8);
            }
        }
        return input.getName() + "|" + input.getLength() + "|" + input.getContentType() + "|" + content;
    }

    /** Starts a web server on loopback for the URL tests; answers its base address. */
    public FMText PlinthTestStartServer() throws IOException {
        if (server == null) {
            server = new LoopbackServer();
        }
        return new FMText(server.baseAddress());
    }

    /** Starts the servers on loopback; answers the misbehaving one's base address. */
    public FMText PlinthTestStartFaultyServer() throws IOException {
        PlinthTestStartServer();
        return new FMText(server.faultyAddress());
    }

    /** A container with a web address's content, named and typed as the server answers. */
    public FMBinary PlinthTestContainerFromUrl(String address) throws IOException {
        return FMBinary.fmBinaryForUrl(new java.net.URL(address));
    }

    /** The paths the server was asked for, as it received them. */
    public FMText PlinthTestServerRequests() {
        return new FMText(server == null ? "" : String.join(" ", server.requests()));
    }

    public FMText PlinthTestStopServer() {
        if (server != null) {
            server.stop();
            server = null;
        }
        return new FMText("stopped");
    }

    /** Sets a system property; an empty value removes it. */
    @FMFunction(prototype = "key ; value")
    public FMText PlinthTestSetProperty(String key, String value) {
        if (value == null) {
            System.clearProperty(key);
        } else {
            System.setProperty(key, value);
        }
        return new FMText("ok");
    }

    public FMText PlinthTestCheckWrite(String path) {
        PluginUtils.checkWrite(new File(path));
        return new FMText("allowed");
    }

    /** Both option maps of the trailing arguments. */
    @FMFunction(prototype = "options...")
    public FMText PlinthTestOptions(String... options) {
        Properties properties = PluginUtils.convertKeyValuesToMap(options);
        return new FMText(new TreeMap<>(properties) + " " + PluginUtils.convertKeyValuesToCaseInsensitiveMap(options, true));
    }
}
