package com.kivro.plinth;

import java.util.AbstractMap;
import java.util.Collection;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.LinkedHashSet;
import java.util.Locale;
import java.util.Map;
import java.util.Set;

/**
 * Options keyed without regard to case. Keys are reported as they were last written, so
 * "Flatten=1" lists as Flatten and is found as flatten.
 */
public class CaseInsensitiveMap<V> implements Map<String, V> {
    private final Map<String, V> values;
    private final Map<String, String> writtenKeys;

    public CaseInsensitiveMap() {
        values = new LinkedHashMap<>();
        writtenKeys = new HashMap<>();
    }

    public CaseInsensitiveMap(CaseInsensitiveMap<V> other) {
        values = new LinkedHashMap<>(other.values);
        writtenKeys = new HashMap<>(other.writtenKeys);
    }

    private static String fold(Object key) {
        return key == null ? null : key.toString().toLowerCase(Locale.ROOT);
    }

    @Override
    public int size() {
        return values.size();
    }

    @Override
    public boolean isEmpty() {
        return values.isEmpty();
    }

    @Override
    public boolean containsKey(Object key) {
        return values.containsKey(fold(key));
    }

    @Override
    public boolean containsValue(Object value) {
        return values.containsValue(value);
    }

    @Override
    public V get(Object key) {
        return values.get(fold(key));
    }

    public V get(Object key, V defaultValue) {
        V value = get(key);
        return value == null ? defaultValue : value;
    }

    @Override
    public V put(String key, V value) {
        String folded = fold(key);
        writtenKeys.put(folded, key);
        return values.put(folded, value);
    }

    @Override
    public V remove(Object key) {
        String folded = fold(key);
        writtenKeys.remove(folded);
        return values.remove(folded);
    }

    @Override
    public void putAll(Map<? extends String, ? extends V> other) {
        for (Map.Entry<? extends String, ? extends V> entry : other.entrySet()) {
            put(entry.getKey(), entry.getValue());
        }
    }

    @Override
    public void clear() {
        values.clear();
        writtenKeys.clear();
    }

    /** A copy: changing it does not change the map. */
    @Override
    public Set<String> keySet() {
        Set<String> keys = new LinkedHashSet<>();
        for (String folded : values.keySet()) {
            keys.add(writtenKeys.get(folded));
        }
        return keys;
    }

    @Override
    public Collection<V> values() {
        return values.values();
    }

    @Override
    public Set<Map.Entry<String, V>> entrySet() {
        Set<Map.Entry<String, V>> entries = new LinkedHashSet<>();
        for (Map.Entry<String, V> entry : values.entrySet()) {
            entries.add(new AbstractMap.SimpleEntry<>(writtenKeys.get(entry.getKey()), entry.getValue()));
        }
        return entries;
    }

    @Override
    public boolean equals(Object other) {
        return other instanceof Map && entrySet().equals(((Map<?, ?>) other).entrySet());
    }

    @Override
    public int hashCode() {
        return entrySet().hashCode();
    }

    @Override
    public String toString() {
        return entrySet().toString();
    }
}
