package com.kivro.plinth;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import com.kivro.plinth.functions.FunctionDiscovery;
import com.kivro.plinth.functions.FunctionIds;
import com.kivro.plinth.functions.PluginFunction;
import com.kivro.plinth.functions.StaticFunction;
import com.kivro.quillet.Quillet;
import com.kivro.plinth.functions.FunctionRegistry;
import com.kivro.plinth.types.FMText;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import org.junit.jupiter.api.Test;

class FunctionDiscoveryTest {

    /** name -> "min..max prototype [gui]" for everything discovery keeps. */
    private static Map<String, String> discovered(Plugin plugin) {
        Map<String, String> found = new TreeMap<>();
        for (PluginFunction function : FunctionDiscovery.discover(plugin)) {
            found.put(function.getName(), function.getMinArgs() + ".." + function.getMaxArgs() + " '"
                    + function.getPrototype() + "'" + (function.isGuiFunction() ? " gui" : ""));
        }
        return found;
    }

    @Test
    void keepsPublicValueMethodsAndReadsTheirArgumentCounts() {
        Map<String, String> expected = new TreeMap<>(Map.of(
                "Bare", "2..2 ''",
                "Annotated", "1..-1 'path {; flatten=true }'",
                "WithMethod", "1..2 'x { ; y }'",
                "Trailing", "-1..-1 ''",
                "BrokenPrototype", "0..0 ''",
                "Gui", "0..0 '' gui"));
        // Dropped by customizeFunction, no converter for Object, static, not a value type.
        assertEquals(expected, discovered(new DiscoveryFixture()));
    }

    /** "Aa" and "BB" share a hash code, so their ids collide; BB is declared first. */
    public static class Colliding extends DiscoveryFixture {
        public FMText BB() {
            return null;
        }

        public FMText Aa() {
            return null;
        }
    }

    @Test
    void functionsComeInNameOrderSoACollisionSettlesTheSameWayOnEveryRun() {
        List<String> names = new ArrayList<>();
        FunctionRegistry registry = new FunctionRegistry(new FakeHost());
        Map<String, Short> ids = new TreeMap<>();
        for (PluginFunction function : FunctionDiscovery.discover(new Colliding())) {
            names.add(function.getName());
            ids.put(function.getName(), registry.register("DSCV", function));
        }
        List<String> sorted = new ArrayList<>(names);
        Collections.sort(sorted);
        assertEquals(sorted, names);
        assertEquals(FunctionIds.fromName("Aa"), FunctionIds.fromName("BB"));
        assertEquals(FunctionIds.fromName("Aa"), (short) ids.get("Aa"));
        assertEquals(FunctionIds.fromName("Aa") + 1, (short) ids.get("BB"));
    }

    @Test
    void quilletOffersItsVersionAndLastErrorWithoutArguments() {
        Quillet quillet = new Quillet();
        // The catalogue grows with the plug-in; these two are always there and take no arguments.
        Map<String, String> found = discovered(quillet);
        assertEquals("0..0 ''", found.get("QuilletLastError"));
        assertEquals("0..0 ''", found.get("QuilletVersion"));
        assertEquals("QLLT1YnYnYn", ((Plugin) quillet).getOptionString());
    }

    @Test
    void optionStringAnnouncesPreferencesAndIdle() {
        class Idle extends DiscoveryFixture implements IdleHandler, Configurable {
            @Override
            public void doIdle(int idleState) {
            }

            @Override
            public void configure() {
            }
        }
        assertEquals("DSCV1nnYnYn", new DiscoveryFixture().getOptionString());
        assertEquals("DSCV1YnYYYn", new Idle().getOptionString());
    }

    @Test
    void functionTextNamesIdAndArgumentCounts() throws Exception {
        StaticFunction function = new StaticFunction(DiscoveryFixture.class.getMethod("Bare", String.class, long.class));
        assertEquals("PluginFunction{name='Bare', functionID=" + FunctionIds.fromName("Bare")
                + ", minArgs=2, maxArgs=2}", function.toString());
        function.setName("Echo");
        assertEquals(-8635, function.getFunctionID());
        assertTrue(function.getFlags() == PluginFunction.DISPLAY_IN_ALL_DIALOGS);
    }
}
