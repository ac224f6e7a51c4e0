package com.kivro;

import com.kivro.plinth.KivroPlugin;
import com.kivro.plinth.gui.BugReporter;
import java.awt.BorderLayout;
import java.awt.FlowLayout;
import java.awt.Frame;
import java.io.IOException;
import java.util.List;
import javax.swing.BorderFactory;
import javax.swing.JButton;
import javax.swing.JDialog;
import javax.swing.JOptionPane;
import javax.swing.JPanel;

/** The plug-in's preferences dialog: report a bug, ask a question, close. */
public class KivroPluginConfigDialog extends JDialog {
    private static final long serialVersionUID = 1L;
    private final transient KivroPlugin whichPlugin;

    public KivroPluginConfigDialog(KivroPlugin plugin, Frame owner) {
        super(owner, plugin.getName() + " configuration", true);
        this.whichPlugin = plugin;
        setDefaultCloseOperation(DISPOSE_ON_CLOSE);
        JPanel buttons = new JPanel(new FlowLayout(FlowLayout.RIGHT));
        buttons.setBorder(BorderFactory.createEmptyBorder(8, 8, 8, 8));
        JButton report = new JButton("Report a bug");
        report.addActionListener(e -> {
            BugReporter reporter = new BugReporter(this, whichPlugin);
            reporter.pack();
            reporter.setVisible(true);
        });
        buttons.add(report);
        String support = plugin.getSupportUrl();
        if (support != null) {
            JButton ask = new JButton("Ask a question");
            ask.addActionListener(e -> {
                try {
                    launch(support);
                } catch (IllegalStateException failure) {
                    JOptionPane.showMessageDialog(this, failure.getMessage(), "Could not open " + support,
                            JOptionPane.ERROR_MESSAGE);
                }
            });
            buttons.add(ask);
        }
        JButton ok = new JButton("OK");
        ok.addActionListener(e -> dispose());
        buttons.add(ok);
        getRootPane().setDefaultButton(ok);
        getContentPane().add(buttons, BorderLayout.CENTER);
        pack();
        setLocationRelativeTo(owner);
    }

    /** Opens the address with the user's default program; the exit value of that program. */
    public int launch(String address) {
        List<String> command = System.getProperty("os.name", "").contains("Windows")
                ? List.of("cmd.exe", "/C", "start", address)
                : List.of("open", address);
        try {
            return new ProcessBuilder(command).start().waitFor();
        } catch (IOException e) {
            throw new IllegalStateException("Could not open " + address + ": " + e.getMessage(), e);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new IllegalStateException("Interrupted while opening " + address, e);
        }
    }
}
