package com.kivro.plinth;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertTrue;
import com.kivro.testing.LogCapture;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.atomic.AtomicReference;
import org.junit.jupiter.api.Test;

/** Calls from several threads at once each keep their own stack of contexts. */
class ContextStackTest {
    private final ContextStack stack = new ContextStack();

    private static PluginContext context() {
        return new PluginContext(null, null, false, 0, 0, 0, Thread.currentThread(), null);
    }

    @Test
    void callsOnOtherThreadsAreNotReentryAndEndOnlyTheirOwnContext() throws Exception {
        try (LogCapture log = new LogCapture(ContextStack.class.getName())) {
            PluginContext mine = context();
            stack.push(mine);
            CountDownLatch otherPushed = new CountDownLatch(1);
            CountDownLatch minePopped = new CountDownLatch(1);
            AtomicReference<PluginContext> otherSawAfterPop = new AtomicReference<>();
            AtomicReference<PluginContext> other = new AtomicReference<>();
            Thread session = new Thread(() -> {
                other.set(context());
                stack.push(other.get());
                otherPushed.countDown();
                try {
                    minePopped.await();
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                }
                otherSawAfterPop.set(stack.peek());
                stack.pop();
            });
            session.start();
            otherPushed.await();
            assertSame(mine, stack.peek(), "a calling thread sees its own call, not the latest one");
            assertEquals(2, stack.size());
            stack.pop();
            assertTrue(stack.isEmptyOnThisThread());
            assertSame(other.get(), stack.peek(), "a thread without a call sees the latest call in progress");
            minePopped.countDown();
            session.join();
            assertSame(other.get(), otherSawAfterPop.get(), "another thread's pop left this thread's context");
            assertNull(stack.peek());
            assertEquals(0, stack.size());
            assertEquals(List.of(), log.lines().stream().filter(line -> line.startsWith("WARNING")).toList(),
                    "no re-entry and no empty pop was reported");
        }
    }

    @Test
    void aSecondCallOnTheSameThreadIsReportedAsReentry() {
        try (LogCapture log = new LogCapture(ContextStack.class.getName())) {
            PluginContext outer = context();
            PluginContext inner = context();
            stack.push(outer);
            stack.push(inner);
            assertSame(inner, stack.peek());
            stack.pop();
            assertSame(outer, stack.peek());
            stack.pop();
            List<String> warnings = log.lines().stream().filter(line -> line.startsWith("WARNING")).toList();
            assertEquals(1, warnings.size(), warnings::toString);
            assertTrue(warnings.get(0).startsWith("WARNING pushContext called"), warnings.get(0));
        }
    }
}
