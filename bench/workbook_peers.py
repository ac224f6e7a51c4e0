#!/usr/bin/env python3
"""openpyxl doing what bench/WorkbookBenchmark.java and workbook_benchmark time, one job a line.

    workbook_peers.py            reads jobs from standard input, answers one line each:
      write                      10,000 cells (half numbers, half texts) into a new workbook,
                                 saved into memory: the milliseconds
      read PATH CELL COUNT       loads PATH, reads CELL once (cold) and COUNT times more:
                                 "LOAD_MS FIRST_US PER_READ_US"
The first job of a process is its cold figure, as the first call of a fresh VM is ours.
"""

import io
import sys
import time

import openpyxl


def column(index):
    letters = ""
    n = index + 1
    while n > 0:
        letters = chr(ord("A") + (n - 1) % 26) + letters
        n = (n - 1) // 26
    return letters


def write():
    start = time.perf_counter()
    book = openpyxl.Workbook()
    sheet = book.active
    for row in range(1, 101):
        for col in range(100):
            value = (row * 1000 + col) / 100 if col % 2 == 0 else "text %d/%d" % (row, col)
            sheet[column(col) + str(row)] = value
    book.save(io.BytesIO())
    return "%.3f" % ((time.perf_counter() - start) * 1000)


def read(path, cell, count):
    start = time.perf_counter()
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    loaded = time.perf_counter()
    sheet[cell].value
    first = time.perf_counter()
    for _ in range(count):
        sheet[cell].value
    done = time.perf_counter()
    return "%.3f %.3f %.3f" % ((loaded - start) * 1000, (first - loaded) * 1e6, (done - first) * 1e6 / count)


def main():
    for line in sys.stdin:
        job = line.split()
        if not job:
            continue
        answer = write() if job[0] == "write" else read(job[1], job[2], int(job[3]))
        print(answer, flush=True)


if __name__ == "__main__":
    main()
