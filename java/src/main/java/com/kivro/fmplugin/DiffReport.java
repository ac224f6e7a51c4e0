package com.kivro.fmplugin;

/** How many runs of each kind of change a comparison found, and how many characters they hold. */
public class DiffReport {
    private int addCount;
    private int addChars;
    private int modCount;
    private int modChars;
    private int deleteCount;
    private int deleteChars;

    public int getAddCount() {
        return addCount;
    }

    public void setAddCount(int addCount) {
        this.addCount = addCount;
    }

    public int getAddChars() {
        return addChars;
    }

    public void setAddChars(int addChars) {
        this.addChars = addChars;
    }

    public int getModCount() {
        return modCount;
    }

    public void setModCount(int modCount) {
        this.modCount = modCount;
    }

    public int getModChars() {
        return modChars;
    }

    public void setModChars(int modChars) {
        this.modChars = modChars;
    }

    public int getDeleteCount() {
        return deleteCount;
    }

    public void setDeleteCount(int deleteCount) {
        this.deleteCount = deleteCount;
    }

    public int getDeleteChars() {
        return deleteChars;
    }

    public void setDeleteChars(int deleteChars) {
        this.deleteChars = deleteChars;
    }

    void addRun(ChangeKind kind) {
        switch (kind) {
            case ADDED:
                addCount++;
                break;
            case MODIFIED:
                modCount++;
                break;
            default:
                deleteCount++;
        }
    }

    void addChars(ChangeKind kind, int chars) {
        switch (kind) {
            case ADDED:
                addChars += chars;
                break;
            case MODIFIED:
                modChars += chars;
                break;
            default:
                deleteChars += chars;
        }
    }

    @Override
    public String toString() {
        return "DiffReport{addCount=" + addCount + ", addChars=" + addChars + ", modCount=" + modCount + ", modChars="
                + modChars + ", deleteCount=" + deleteCount + ", deleteChars=" + deleteChars + "}";
    }
}
