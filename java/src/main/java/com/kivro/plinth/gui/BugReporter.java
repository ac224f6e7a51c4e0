package com.kivro.plinth.gui;

import com.kivro.plinth.errors.FailureText;
import com.kivro.plinth.Plugin;
import java.awt.BorderLayout;
import java.awt.Dialog;
import java.awt.Dimension;
import java.awt.FlowLayout;
import java.awt.GridBagConstraints;
import java.awt.GridBagLayout;
import java.awt.Insets;
import java.awt.Window;
import java.util.logging.Level;
import java.util.logging.Logger;
import javax.swing.BorderFactory;
import javax.swing.JButton;
import javax.swing.JCheckBox;
import javax.swing.JDialog;
import javax.swing.JLabel;
import javax.swing.JOptionPane;
import javax.swing.JPanel;
import javax.swing.JScrollPane;
import javax.swing.JTextArea;
import javax.swing.JTextField;

/** The dialog in which a user writes a bug report and sends it with the plug-in's log. */
public class BugReporter extends JDialog {
    static final String TITLE = "Report a bug";
    static final String FAILURE_TITLE = "Could not submit bug report";
    private static final long serialVersionUID = 1L;
    private static final Logger log = Logger.getLogger(BugReporter.class.getName());

    private final transient Plugin whichPlugin;
    final JTextField email = new JTextField(24);
    final JTextField phone = new JTextField(24);
    final JTextArea problem = new JTextArea();
    final JCheckBox includeLog = new JCheckBox("Include log file", true);

    public BugReporter(Window owner, Plugin plugin) {
        super(owner, TITLE, Dialog.ModalityType.APPLICATION_MODAL);
        this.whichPlugin = plugin;
        setDefaultCloseOperation(DISPOSE_ON_CLOSE);
        JPanel content = new JPanel(new BorderLayout(0, 8));
        content.setBorder(BorderFactory.createEmptyBorder(12, 12, 12, 12));
        content.add(new JLabel("Enter your bug report in the fields below:"), BorderLayout.NORTH);
        content.add(fields(), BorderLayout.CENTER);
        content.add(buttons(), BorderLayout.SOUTH);
        setContentPane(content);
        pack();
        setLocationRelativeTo(owner);
    }

    private JPanel fields() {
        JPanel fields = new JPanel(new GridBagLayout());
        GridBagConstraints at = new GridBagConstraints();
        at.insets = new Insets(2, 2, 2, 2);
        at.anchor = GridBagConstraints.WEST;
        at.fill = GridBagConstraints.HORIZONTAL;
        addRow(fields, at, 0, "Email:", email);
        addRow(fields, at, 1, "Phone number:", phone);
        at.gridx = 0;
        at.gridy = 2;
        at.gridwidth = 2;
        fields.add(new JLabel("Problem description"), at);
        problem.setLineWrap(true);
        problem.setWrapStyleWord(true);
        JScrollPane scroll = new JScrollPane(problem);
        scroll.setPreferredSize(new Dimension(300, 200));
        scroll.setMinimumSize(new Dimension(300, 200));
        at.gridy = 3;
        at.fill = GridBagConstraints.BOTH;
        at.weightx = 1;
        at.weighty = 1;
        fields.add(scroll, at);
        at.gridy = 4;
        at.fill = GridBagConstraints.NONE;
        at.weighty = 0;
        fields.add(includeLog, at);
        return fields;
    }

    private static void addRow(JPanel panel, GridBagConstraints at, int row, String label, JTextField field) {
        at.gridy = row;
        at.gridx = 0;
        at.gridwidth = 1;
        at.weightx = 0;
        panel.add(new JLabel(label), at);
        at.gridx = 1;
        at.weightx = 1;
        panel.add(field, at);
    }

    private JPanel buttons() {
        JPanel buttons = new JPanel(new FlowLayout(FlowLayout.RIGHT));
        JButton ok = new JButton("OK");
        JButton cancel = new JButton("Cancel");
        ok.addActionListener(e -> submit());
        cancel.addActionListener(e -> dispose());
        // Escape cancels, as in the system's own dialogs.
        getRootPane().registerKeyboardAction(e -> dispose(), javax.swing.KeyStroke.getKeyStroke("ESCAPE"),
                javax.swing.JComponent.WHEN_IN_FOCUSED_WINDOW);
        buttons.add(ok);
        buttons.add(cancel);
        getRootPane().setDefaultButton(ok);
        return buttons;
    }

    /** Sends the report and closes; a failure is shown and the dialog stays open. */
    void submit() {
        try {
            new BugReportSubmission(whichPlugin).submit(email.getText(), phone.getText(), problem.getText(),
                    includeLog.isSelected());
            dispose();
        } catch (IllegalArgumentException e) {
            JOptionPane.showMessageDialog(this, FailureText.describe(e), FAILURE_TITLE, JOptionPane.ERROR_MESSAGE);
        } catch (Exception e) {
            log.log(Level.SEVERE, "Could not submit bug report", e);
            JOptionPane.showMessageDialog(this, FailureText.describe(e), FAILURE_TITLE,
                    JOptionPane.ERROR_MESSAGE);
        }
    }
}
