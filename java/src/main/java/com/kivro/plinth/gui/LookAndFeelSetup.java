package com.kivro.plinth.gui;

import java.awt.Font;
import java.util.List;
import java.util.logging.Logger;
import javax.swing.UIManager;

/** Makes our dialogs look like FileMaker's own on Windows: the system look and Tahoma. */
public final class LookAndFeelSetup {
    private static final Logger log = Logger.getLogger(LookAndFeelSetup.class.getName());
    private static final String WINDOWS_LOOK = "com.sun.java.swing.plaf.windows.WindowsLookAndFeel";
    private static final String FONT_NAME = "Tahoma";
    private static final List<String> COMPONENTS = List.of("Button", "CheckBox", "ComboBox", "EditorPane", "Label",
            "List", "RadioButton", "Panel", "ProgressBar", "ScrollPane", "Spinner", "TabbedPane", "Table",
            "TableHeader", "TextField", "TextPane", "TitledBorder", "ToggleButton", "Tree", "Viewport");

    private LookAndFeelSetup() {
    }

    public static void apply() {
        if (System.getProperty("os.name", "").startsWith("Mac")) {
            return;
        }
        try {
            UIManager.setLookAndFeel(WINDOWS_LOOK);
        } catch (Exception e) {
            log.warning("Windows Look and Feel is not installed");
            return;
        }
        for (String component : COMPONENTS) {
            Font font = UIManager.getFont(component + ".font");
            if (font != null) {
                UIManager.put(component + ".font", new Font(FONT_NAME, font.getStyle(), font.getSize()));
            }
        }
        Font textField = UIManager.getFont("TextField.font");
        if (textField == null) {
            return;
        }
        for (String component : List.of("FormattedTextField", "TextArea", "PasswordField")) {
            Font font = UIManager.getFont(component + ".font");
            int style = font == null ? Font.PLAIN : font.getStyle();
            int size = textField.getSize() + (component.equals("PasswordField") ? 1 : 0);
            UIManager.put(component + ".font", new Font(FONT_NAME, style, size));
        }
    }
}
