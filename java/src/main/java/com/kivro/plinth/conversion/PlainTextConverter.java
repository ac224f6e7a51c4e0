package com.kivro.plinth.conversion;

import com.kivro.plinth.PluginContext;
import com.kivro.plinth.types.FMData;
import com.kivro.plinth.types.PlainText;

/** Text for a string parameter (see {@link PlainText}). */
public final class PlainTextConverter implements Converter {
    @Override
    public boolean canConvertTo(Class<?> type) {
        return type == String.class;
    }

    @Override
    public Object convertData(FMData raw, Class<?> type, PluginContext context) {
        return PlainText.of(raw);
    }
}
