package com.kivro.fmplugin.diff;

/**
 * Marks a shortest set of changes between the kept items of two sequences: find the middle
 * snake of a minimal path by searching forward from the start and backward from the end at the
 * same time, then solve the two halves on either side of it. The search costs about the number
 * of items times the number of edits, which grows quadratically for long texts that differ
 * almost everywhere. With a cost limit, a search that has spent that many edits without the
 * two ends meeting splits at the furthest point either end reached instead: the script stays
 * correct but may be longer than the shortest. Without a limit the result is always minimal.
 */
final class MiddleSnakeSearch {
    private final int[] xv;
    private final int[] yv;
    private final int xLength;
    private final int yLength;
    private final int[] xPositions;
    private final int[] yPositions;
    private final ItemFlags changedX;
    private final ItemFlags changedY;
    /**
     * Furthest x reached on each diagonal (x - y), forward and backward, for a window of
     * diagonals around the search's starting one: diagonal d sits at index d - base. A search
     * spreads one diagonal each way per edit, so the windows start small and grow only for
     * searches that spend many edits.
     */
    private int[] forward;
    private int[] backward;
    private int forwardBase;
    private int backwardBase;
    /** Edits one middle-snake search may spend before it settles for the furthest point reached. */
    private final int costLimit;
    private int middleX;
    private int middleY;

    private static final int INITIAL_WINDOW = 1024;

    MiddleSnakeSearch(UnmatchedItems.Kept x, UnmatchedItems.Kept y, ItemFlags changedX, ItemFlags changedY,
            int costLimit) {
        this.costLimit = costLimit;
        this.xv = x.codes;
        this.yv = y.codes;
        this.xLength = x.length;
        this.yLength = y.length;
        this.xPositions = x.positions;
        this.yPositions = y.positions;
        this.changedX = changedX;
        this.changedY = changedY;
        int diagonals = Math.min(xLength + yLength + 3, INITIAL_WINDOW);
        this.forward = new int[diagonals];
        this.backward = new int[diagonals];
    }

    void compareAll() {
        compare(0, xLength, 0, yLength);
    }

    private void compare(int xoff, int xlim, int yoff, int ylim) {
        while (xoff < xlim && yoff < ylim && xv[xoff] == yv[yoff]) {
            xoff++;
            yoff++;
        }
        while (xlim > xoff && ylim > yoff && xv[xlim - 1] == yv[ylim - 1]) {
            xlim--;
            ylim--;
        }
        if (xoff == xlim) {
            for (int y = yoff; y < ylim; y++) {
                changedY.set(yPositions[y], true);
            }
        } else if (yoff == ylim) {
            for (int x = xoff; x < xlim; x++) {
                changedX.set(xPositions[x], true);
            }
        } else {
            findMiddleSnake(xoff, xlim, yoff, ylim);
            int splitX = middleX;
            int splitY = middleY;
            compare(xoff, splitX, yoff, splitY);
            compare(splitX, xlim, splitY, ylim);
        }
    }

    /**
     * Extends the forward and backward searches by one edit at a time until their furthest
     * points overlap on a diagonal; the overlap point splits the problem into two halves each
     * needing about half the edits. Within one step diagonals are tried from the highest down,
     * which decides between equally short scripts.
     */
    private void findMiddleSnake(int xoff, int xlim, int yoff, int ylim) {
        int lowest = xoff - ylim;
        int highest = xlim - yoff;
        int forwardMid = xoff - yoff;
        int backwardMid = xlim - ylim;
        int fmin = forwardMid;
        int fmax = forwardMid;
        int bmin = backwardMid;
        int bmax = backwardMid;
        boolean odd = ((forwardMid - backwardMid) & 1) != 0;
        forwardBase = forwardMid - forward.length / 2;
        backwardBase = backwardMid - backward.length / 2;
        forward[forwardMid - forwardBase] = xoff;
        backward[backwardMid - backwardBase] = xlim;
        for (int cost = 1;; cost++) {
            if (fmin - 2 < forwardBase || fmax + 2 >= forwardBase + forward.length) {
                forward = widened(forward, forwardBase, forwardMid);
                forwardBase = forwardMid - forward.length / 2;
            }
            if (fmin > lowest) {
                forward[--fmin - 1 - forwardBase] = -1;
            } else {
                ++fmin;
            }
            if (fmax < highest) {
                forward[++fmax + 1 - forwardBase] = -1;
            } else {
                --fmax;
            }
            for (int d = fmax; d >= fmin; d -= 2) {
                int below = forward[d - 1 - forwardBase];
                int above = forward[d + 1 - forwardBase];
                int x = below >= above ? below + 1 : above;
                int y = x - d;
                while (x < xlim && y < ylim && xv[x] == yv[y]) {
                    x++;
                    y++;
                }
                forward[d - forwardBase] = x;
                if (odd && bmin <= d && d <= bmax && backward[d - backwardBase] <= x) {
                    middleX = x;
                    middleY = y;
                    return;
                }
            }

            if (bmin - 2 < backwardBase || bmax + 2 >= backwardBase + backward.length) {
                backward = widened(backward, backwardBase, backwardMid);
                backwardBase = backwardMid - backward.length / 2;
            }
            if (bmin > lowest) {
                backward[--bmin - 1 - backwardBase] = Integer.MAX_VALUE;
            } else {
                ++bmin;
            }
            if (bmax < highest) {
                backward[++bmax + 1 - backwardBase] = Integer.MAX_VALUE;
            } else {
                --bmax;
            }
            for (int d = bmax; d >= bmin; d -= 2) {
                int below = backward[d - 1 - backwardBase];
                int above = backward[d + 1 - backwardBase];
                int x = below < above ? below : above - 1;
                int y = x - d;
                while (x > xoff && y > yoff && xv[x - 1] == yv[y - 1]) {
                    x--;
                    y--;
                }
                backward[d - backwardBase] = x;
                if (!odd && fmin <= d && d <= fmax && x <= forward[d - forwardBase]) {
                    middleX = x;
                    middleY = y;
                    return;
                }
            }
            if (cost >= costLimit && settleForFurthest(xoff, xlim, yoff, ylim, fmin, fmax, bmin, bmax)) {
                return;
            }
        }
    }

    /**
     * Splits at the point that got furthest from its own corner, forward or backward, so that
     * both halves are smaller than the whole; false when neither end got anywhere yet.
     */
    private boolean settleForFurthest(int xoff, int xlim, int yoff, int ylim, int fmin, int fmax, int bmin,
            int bmax) {
        int bestProgress = 0;
        for (int d = fmax; d >= fmin; d -= 2) {
            int x = forward[d - forwardBase];
            int y = x - d;
            int progress = x + y - xoff - yoff;
            if (inside(x, y, xoff, xlim, yoff, ylim) && x + y < xlim + ylim && progress > bestProgress) {
                bestProgress = progress;
                middleX = x;
                middleY = y;
            }
        }
        for (int d = bmax; d >= bmin; d -= 2) {
            int x = backward[d - backwardBase];
            int y = x - d;
            int progress = xlim + ylim - x - y;
            if (inside(x, y, xoff, xlim, yoff, ylim) && x + y > xoff + yoff && progress > bestProgress) {
                bestProgress = progress;
                middleX = x;
                middleY = y;
            }
        }
        return bestProgress > 0;
    }

    /**
     * A window twice as wide as {@code window}, whose first index was diagonal {@code base},
     * holding every diagonal it held and centred on diagonal {@code mid}: its first index is
     * diagonal {@code mid - window.length}.
     */
    private static int[] widened(int[] window, int base, int mid) {
        int[] wider = new int[window.length * 2];
        System.arraycopy(window, 0, wider, base - (mid - window.length), window.length);
        return wider;
    }

    private static boolean inside(int x, int y, int xoff, int xlim, int yoff, int ylim) {
        return x >= xoff && x <= xlim && y >= yoff && y <= ylim;
    }
}
