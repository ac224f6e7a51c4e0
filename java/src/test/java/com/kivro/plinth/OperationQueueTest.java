package com.kivro.plinth;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTimeoutPreemptively;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.time.Duration;
import java.util.List;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

class OperationQueueTest {
    private static final Duration LIMIT = Duration.ofSeconds(10);

    private final BridgeTestSupport support = new BridgeTestSupport();
    private final PluginBridge bridge = support.bridge;
    private final List<String> events = support.plugin.events;

    @BeforeEach
    void start() {
        support.init();
    }

    /** The test thread plays FileMaker's thread. */
    private static String fileMakerThread() {
        return Thread.currentThread().getName();
    }

    private static void awaitState(Thread thread, Thread.State state) throws InterruptedException {
        while (thread.getState() != state) {
            Thread.sleep(5);
        }
    }

    @Test
    void backgroundOperationWaitsForTheNextCallAndRunsOnFileMakersThreadFirst() {
        assertTimeoutPreemptively(LIMIT, () -> {
            Thread background = new Thread(() -> {
                try {
                    bridge.executeFileMakerOperation(context -> events.add("operation on "
                            + Thread.currentThread().getName() + " in " + context.getWhichFunction().getName()));
                    events.add("background resumed");
                } catch (Exception e) {
                    events.add("background failed: " + e);
                }
            }, "background");
            background.start();
            awaitState(background, Thread.State.WAITING);
            assertEquals(List.of(), events, "nothing runs while FileMaker is not calling");

            assertEquals("0:hooked", support.call("Hook"));
            background.join();
            // The background thread resumes alongside the call, so only its presence is fixed.
            assertTrue(events.remove("background resumed"), events::toString);
            assertEquals(List.of("operation on " + fileMakerThread() + " in Hook",
                    "Hook on " + fileMakerThread() + " in Hook", "Hook sees Hook"), events);
        });
    }

    @Test
    void queuedOperationsRunInOrderAndOneFailureStopsNeitherTheOthersNorTheCall() {
        assertTimeoutPreemptively(LIMIT, () -> {
            Thread background = new Thread(() -> {
                bridge.queueFileMakerOperation(context -> events.add("first"));
                bridge.queueFileMakerOperation(context -> {
                    throw new IllegalStateException("broken operation");
                });
                bridge.queueFileMakerOperation(context -> events.add("third"));
            });
            background.start();
            background.join();
            assertEquals(3, bridge.pendingOperations(), "queued without waiting for a call");

            assertEquals("0:hooked", support.call("Hook"));
            assertEquals(List.of("first", "third", "Hook on " + fileMakerThread() + " in Hook", "Hook sees Hook"),
                    events);
            assertEquals(0, bridge.pendingOperations());
        });
    }

    @Test
    void operationOnFileMakersOwnThreadRunsAtOnce() throws Exception {
        support.plugin.hook = () -> {
            try {
                bridge.executeFileMakerOperation(context -> events.add("inline"));
            } catch (Exception e) {
                throw new IllegalStateException(e);
            }
        };
        support.call("Hook");
        assertEquals(List.of("Hook on " + fileMakerThread() + " in Hook", "inline", "Hook sees Hook"), events);
    }

    @Test
    void reentrantCallNestsItsContextAndMemoryIsClearedOnlyAfterTheOutermost() {
        support.plugin.hook = () -> {
            support.plugin.hook = null;
            events.add("inner answered " + support.call("Echo", "x"));
            events.add("memory cleared " + support.host.clearMemoryCount);
        };
        assertEquals("0:hooked", support.call("Hook"));
        assertEquals(List.of("Hook on " + fileMakerThread() + " in Hook", "inner answered 0:x", "memory cleared 0",
                "Hook sees Hook"), events);
        assertEquals(1, support.host.clearMemoryCount);
        assertEquals(0, bridge.contextDepth());
    }

    @Test
    void contextRequestFromAnotherThreadWaitsForACall() {
        assertTimeoutPreemptively(LIMIT, () -> {
            PluginContext[] seen = new PluginContext[1];
            Thread asker = new Thread(() -> seen[0] = bridge.getCurrentContext());
            asker.start();
            awaitState(asker, Thread.State.WAITING);

            support.plugin.hook = () -> {
                try {
                    asker.join();
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                }
            };
            support.call("Hook");
            assertFalse(asker.isAlive());
            assertEquals("Hook", seen[0].getWhichFunction().getName());
        });
    }
}
