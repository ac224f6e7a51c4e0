/* libxlsxwriter doing what bench/WorkbookBenchmark.java times, one job a line:
 *   xlsxwriter_peer OUTPUT
 * reads "write" lines from standard input; each writes 10,000 cells (half
 * numbers, half texts) into a new workbook saved as OUTPUT and answers the
 * milliseconds. The first job of a process is its cold figure. */
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <xlsxwriter.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: xlsxwriter_peer OUTPUT\n");
    return 2;
  }
  char line[64];
  while (fgets(line, sizeof line, stdin)) {
    if (strncmp(line, "write", 5) != 0) {
      continue;
    }
    double start = now_ms();
    lxw_workbook *book = workbook_new(argv[1]);
    lxw_worksheet *sheet = workbook_add_worksheet(book, NULL);
    char text[32];
    for (int row = 0; row < 100; ++row) {
      for (int col = 0; col < 100; ++col) {
        if (col % 2 == 0) {
          worksheet_write_number(sheet, row, col, ((row + 1) * 1000 + col) / 100.0, NULL);
        } else {
          snprintf(text, sizeof text, "text %d/%d", row + 1, col);
          worksheet_write_string(sheet, row, col, text, NULL);
        }
      }
    }
    if (workbook_close(book) != LXW_NO_ERROR) {
      fprintf(stderr, "xlsxwriter_peer: could not write %s\n", argv[1]);
      return 1;
    }
    printf("%.3f\n", now_ms() - start);
    fflush(stdout);
  }
  return 0;
}
